// Helpers the files of the prepared-pages store share.
#pragma once

#include "report/model/document/ReportComponents.h"
#include "report/model/base/XmlDocument.h"

namespace PreparedPagesInternal {

// A class whose objects may stand on a prepared page: a report component that is not a dialog
// component or control (no report, page or other class).
bool IsPageObjectClass(TClass Class);
// "TfrxReportPage" or "TfrxDMPPage": a page stored whole.
bool IsWholePageName(const String& Name);
// Attribute values read whatever the separator; Default when absent or not a number.
Extended FloatProp(TfrxXMLItem* Item, const Char* Name, Extended Default);
Integer IntProp(TfrxXMLItem* Item, const Char* Name, Integer Default);
// Frees every descendant that may not stand on a page, with its subtree.
void RemoveForeignObjects(TfrxComponent* Parent);

}  // namespace PreparedPagesInternal
