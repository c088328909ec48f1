#pragma once

// Precompiled for every source of OrvexApp: the standard library and the few
// Qt headers nearly every file of the program includes. Kept small on
// purpose: the whole Qt modules, OpenSceneGraph and Open CASCADE made a
// precompiled header of some 475 MB with debug information, and mapping it
// cost each source more than parsing the headers it really includes.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QWidget>
