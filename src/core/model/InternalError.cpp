/*
 * Logs a command's internal failure to standard error and builds the user's message from its text;
 * showInternalError also shows that message with an error icon.
 */
#include "model/InternalError.h"

#include "model/UserPort.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"

#include <iostream>

namespace tavlo {

std::string logInternalError(const std::exception& error) {
    std::cerr << "tavlo: internal error: " << error.what() << std::endl;
    return formatMessage(ui_text::kInternalError, {error.what()});
}

void showInternalError(UserPort& port, const std::exception& error) {
    port.showMessage(logInternalError(error), Icon::Error);
}

} // namespace tavlo
