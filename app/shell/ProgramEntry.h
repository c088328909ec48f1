#pragma once

#include <QString>

class QWidget;

// The steps of the program's start-up that main and the tests share.

// Makes the program's icons and translation catalogues available; the
// program's code is a static library, whose resources are linked only when
// asked for.
void initShellResources();

// Maps the font families the interface names but Debian lacks to ones it has.
void installFontFallbacks();

// Installs the catalogue ":/translator/" + language for the rest of the run;
// false, installing nothing, when there is none.
bool installTranslation(const QString& language);

// The document path named on the command line: only with exactly one
// argument that names an existing regular file; empty otherwise.
QString startupDocumentPath(int argc, char** argv);
// Opens that document, when there is one, in place of the current one.
void openStartupDocument(int argc, char** argv);

// When the environment variable ORVEX_FIRST_FRAME_FILE names a file (a test
// and measuring aid), writes into it the wall-clock time in nanoseconds
// since the epoch at which the drawing widget showed its first frame.
void reportFirstFrameWhenAsked(QWidget* glWidget);
