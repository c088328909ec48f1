#pragma once

#include "commands/OneShotCommand.h"

#include <string>

namespace xjdb {
class Database;
class Transaction;
}  // namespace xjdb

// The native document's file commands. Each new or opened document is made
// current before the previous one is closed.

// Asks to save a modified document, then replaces it by a new one holding
// the three default datum planes.
class NewFileCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(NewFileCommand);
    int run() override;
};

// Opens a document the user picks; reopening the current file asks whether
// to revert to the saved version when it was modified.
class OpenFileCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(OpenFileCommand);
    int run() override;
};

// Saves to the document's own file (asking for one when it has none yet).
class SaveFileCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(SaveFileCommand);
    int run() override;
};

// Saves to a file the user picks.
class SaveAsFileCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(SaveAsFileCommand);
    int run() override;
};

// Opens the document at `path` and makes it current; a read failure is
// shown and leaves the current document as it was. Always 0.
int openDocumentFile(const std::wstring& path);

// "TOP", "RIGHT" and "FRONT" through the origin, erase-locked, added to the
// open transaction. A plane that cannot be made is skipped.
void createDefaultDatumPlanes(NewFileCommand* command, xjdb::Database* database, xjdb::Transaction* transaction);
