#pragma once
// The dispatch ids of the spreadsheet automation members that a report's copy calls (those of
// Excel's type library), which the Calc bridge serves under "Excel.Application".

#include "platform/ole/OleAuto.h"

namespace spreadsheet_member {
constexpr DISPID kWorkbooks = 0x23C;       // Application
constexpr DISPID kActiveWorkbook = 0x134;  // Application
constexpr DISPID kVisible = 0x22E;         // Application
constexpr DISPID kUserControl = 0x4BA;     // Application
constexpr DISPID kCount = 0x76;            // Workbooks
constexpr DISPID kAdd = 0xB5;              // Workbooks, Worksheets
constexpr DISPID kWorksheets = 0x1EE;      // Workbook
constexpr DISPID kItem = 0xAA;             // Worksheets
constexpr DISPID kName = 0x6E;             // Worksheet, Range
constexpr DISPID kRange = 0xC5;            // Worksheet
constexpr DISPID kNumberFormat = 0xC1;     // Range
constexpr DISPID kValue = 0x6;             // Range
}  // namespace spreadsheet_member
