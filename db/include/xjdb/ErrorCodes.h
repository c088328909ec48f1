#pragma once

#include <xj/ErrorStatus.h>

// Named status codes of the element database and of the command framework
// built on it (the numbers are fixed by the document format and the
// program's message table; these names only make the code readable).
namespace xjdb {

constexpr xj::ErrorStatus kOk = 0;
constexpr xj::ErrorStatus kFailed = 1;                  // generic failure (document write, hosting, a refused environment)
constexpr xj::ErrorStatus kNotSupported = 2;
constexpr xj::ErrorStatus kEraseLockedOrGroup = 3;      // erase-locked element; a group asked to open or add
constexpr xj::ErrorStatus kWrongTransactionState = 4;
constexpr xj::ErrorStatus kNotFound = 10;
constexpr xj::ErrorStatus kNotRegistered = 11;          // removeReactor of an unknown reactor
constexpr xj::ErrorStatus kAlreadyRegistered = 12;      // addReactor twice; a command name added twice
constexpr xj::ErrorStatus kAlreadyInSet = 15;           // Wall::addHostedElement twice
constexpr xj::ErrorStatus kNullElement = 20;
constexpr xj::ErrorStatus kNullId = 21;
constexpr xj::ErrorStatus kNullDatabase = 22;
constexpr xj::ErrorStatus kNullArgument = 25;           // a null command or environment
constexpr xj::ErrorStatus kInvalidArgument = 30;
constexpr xj::ErrorStatus kTableIndexOutOfRange = 35;
constexpr xj::ErrorStatus kUnknownParameter = 71;
constexpr xj::ErrorStatus kReadonlyParameter = 72;
constexpr xj::ErrorStatus kNoOpenTransaction = 200;
constexpr xj::ErrorStatus kNotNewlyCreated = 211;       // addElement of an element without the created flag
constexpr xj::ErrorStatus kCreatedElsewhere = 212;      // open of an element created by another leaf
constexpr xj::ErrorStatus kElementErased = 222;
constexpr xj::ErrorStatus kNotOpenForWrite = 223;
constexpr xj::ErrorStatus kNothingToUndo = 240;
constexpr xj::ErrorStatus kCannotUndoNow = 241;
constexpr xj::ErrorStatus kNothingToRedo = 250;
constexpr xj::ErrorStatus kCannotRedoNow = 251;
constexpr xj::ErrorStatus kFieldNotReadable = 260;
constexpr xj::ErrorStatus kCannotOpenFile = 300;
constexpr xj::ErrorStatus kDatabaseNotFresh = 301;
constexpr xj::ErrorStatus kBadDocument = 302;
constexpr xj::ErrorStatus kNewerDocument = 303;
constexpr xj::ErrorStatus kCommandNotFound = 401;       // a name the command stack does not hold
constexpr xj::ErrorStatus kCommandStartCancelled = 402;
constexpr xj::ErrorStatus kCommandStartFailed = 403;
constexpr xj::ErrorStatus kCommandFailed = 404;         // the command's execution failed
constexpr xj::ErrorStatus kEnvironmentStackEmpty = 430; // pop of an empty environment stack

// Element error left by the chain update for every element that owns a data
// piece on a dependency cycle among the pieces it had to run: none of the
// cycle's pieces, and none computed from them, can be ordered, so they do not
// run. The code is free among the documented ones (kernel rebuild errors use
// 101 and 1001, 1080-1088, 1100-1702) and, being above 1000, is shown as critical.
constexpr unsigned int kDependencyCycle = 1002;

}  // namespace xjdb
