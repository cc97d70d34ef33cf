#pragma once
// The ids of the report tables: the captions of their functions and column roles and the
// units questions of a clone. The code, the templates (resources/en/dialogs_reports.inc) and
// the string tables (resources/<language>/strings_reports.inc) use them.

#include "platform/base/WinTypes.h"

// A result row's function caption is the base plus the function minus one, for 1 to 9;
// "Total (%s)" (9) serves the totals of all five fields.
constexpr UINT IDS_REPORT_FUNCTION_FIRST = 65020;
constexpr UINT IDS_REPORT_TOTAL = IDS_REPORT_FUNCTION_FIRST + 8;
// The captions of a criteria column's roles other than fields 2 to 5.
constexpr UINT IDS_REPORT_ROLE_UNDEFINED = 65030;
constexpr UINT IDS_REPORT_ROLE_NAME = 65031;
constexpr UINT IDS_REPORT_ROLE_FUNCTION = 65032;
constexpr UINT IDS_REPORT_ROLE_RESULTS = 65033;

// The units questions of a clone: fractional inches, fractional feet and inches.
constexpr UINT IDD_CLONE_UNITS = 604;
constexpr UINT IDD_CLONE_FTIN_UNITS = 605;
// Their choices, in order.
constexpr int IDC_CLONE_CHOICE_FIRST = 101;
constexpr int IDC_CLONE_CHOICE_SECOND = 102;
constexpr int IDC_CLONE_CHOICE_THIRD = 103;

// The clone into a spreadsheet: how to clone (choices 100 to 102) and, for a linked report,
// what becomes of the link (the question in 101, choices 102 and 103).
constexpr UINT IDD_CLONE_OPTIONS = 602;
constexpr UINT IDD_CLONE_AGAIN = 606;
constexpr int IDC_CLONE_COPY_ONLY = 100;
constexpr int IDC_CLONE_LINK_RESULTS = 101;
constexpr int IDC_CLONE_LINK_ALL = 102;
constexpr int IDC_CLONE_AGAIN_TEXT = 101;
constexpr int IDC_CLONE_AGAIN_BREAK = 102;
constexpr int IDC_CLONE_AGAIN_RETAIN = 103;
constexpr UINT IDS_SPREADSHEET_NOT_INSTALLED = 1008;
constexpr UINT IDS_CLONE_ALREADY_LINKED = 1026;
// An error of the spreadsheet program that came without a text of its own.
constexpr UINT IDS_SPREADSHEET_ERROR = 65034;
