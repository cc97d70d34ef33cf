#pragma once
// The page format of a print ticket: the Macintosh printing system's page-format object,
// kept as an XML property list in the sibling product's files. The value accessors are
// members of XmlNode; this is what the readers make of a ticket.

#include "platform/base/String.h"
#include "textformats/xml/XmlDocument.h"

struct TicketPageFormat {
  int paperSize = 1;  // Windows paper-size code (DMPAPER)
  int scale = 100;    // percent
  int orientation = 1;  // 1 portrait, 2 landscape
  CString paperName;  // as the ticket names it
};

// The ticket "dict": the first "dict" of the document's first "plist"; null when missing.
XmlNode* FindPageFormatTicket(const XmlDocument& document);

// Paper size, scale and orientation of a parsed ticket "dict" (null gives the defaults:
// letter, 100 % and portrait).
TicketPageFormat ReadPageFormat(const XmlNode* ticket);
// The same from the ticket's text; a text that does not parse gives the defaults.
TicketPageFormat ReadPageFormat(const CString& ticketText);

// A ticket's paper name (any case) as a Windows paper-size code; unknown names give letter.
int PaperSizeFromTicketName(const CString& paperName);
