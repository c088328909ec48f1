#pragma once

// Shared pieces of the view tests: a document over a database, model
// building inside leaf transactions, the started application and waiting on
// conditions while the event loop runs.

#include "shell/Application.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Solid.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xjap/Document.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <orvextest/GuiDriver.h>
#include <orvextest/ModelBuilder.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace viewtest {

using orvextest::waitFor;

// The framework started once for the whole test program.
inline Application* startedApplication()
{
    static const bool started = Application::instance()->initialize();
    EXPECT_TRUE(started);
    return Application::instance();
}

class TestDocument : public xjap::Document {
public:
    xjdb::Database* getDatabase() const override { return &database; }
    const std::wstring& getFileName() const override { return name; }

    mutable xjdb::Database database;
    std::wstring name = L"test.orvt";
};

// Builds model elements inside leaf transactions of one database.
using orvextest::ModelBuilder;

}  // namespace viewtest
