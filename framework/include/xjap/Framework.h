#pragma once

#include <xjap/Export.h>

namespace xjap {
class ApplicationIF;
class DocManager;
}  // namespace xjap

// The two entry functions, exported under their plain names so that the
// application can look them up in the loaded library.
extern "C" {
// Creates the ten managers into the application object's fields and makes
// the selection manager, gizmo manager, snap system and environment manager
// document reactors, in that order. False for a null application or when
// the framework is already initialised (nothing is changed then).
XJAP_API bool xjapInitialize(xjap::ApplicationIF* app);
// Unregisters and destroys the managers in reverse order of creation and
// forgets the application object. Its manager fields keep their old values
// and must not be used afterwards.
XJAP_API bool xjapTerminate();
}

namespace xjap {

// The document manager xjapInitialize created; null before it and after xjapTerminate.
XJAP_API DocManager* getDocManagerPtr();

}  // namespace xjap
