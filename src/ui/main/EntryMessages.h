#pragma once

#include "catalogue/CategoryEntries.h"

class AppContext;
class QWidget;

namespace EntryMessages {

// Says over parent why a command on the shown category changed nothing; true when it went through.
bool report(AppContext& context, QWidget* parent, const EntryResult& result);

} // namespace EntryMessages
