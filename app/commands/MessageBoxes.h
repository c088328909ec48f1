#pragma once

#include <xj/ErrorStatus.h>

#include <QString>

// Modal message boxes through which commands talk to the user: each without
// parent, with one Ok button, titled with the application's title unless
// said otherwise, and shown through the DialogRunner. They block until the
// user closes the box.

void showCriticalMessage(const QString& text);
void showWarningMessage(const QString& text);
void showInformationMessage(const QString& text);

// The one display of a status code met by a command: nothing for 0, a
// warning box up to 1000, a critical box above, with the code's message.
void showErrorCodeMessage(unsigned int code);

// Why a document could not be opened (a critical box); nothing for 0.
void showOpenFileErrorMessage(xj::ErrorStatus code);

// No sketch is left for a command that consumes one (an information box).
void showNoSketchMessage();

// Input checks of dialogs, titled "Warning": a number outside [minimum,
// maximum], and text that is no number.
void showRangeWarning(double minimum, double maximum);
void showInputNumberWarning();
