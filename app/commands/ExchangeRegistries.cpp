/*
 * Builds the three filter-to-handler registries and the filter strings their dialogs show. Each
 * registry is created on the first call of its instance() and lives until the program ends, so its
 * keys keep the language in force at that call.
 */
#include "commands/ExchangeRegistries.h"

#include "commands/Exchange.h"

#include <QStringList>

namespace {

template <class Map>
QString joinedKeys(const Map& map)
{
    // QFileDialog expects ";;" between filters: the importers give "BREP format (*.brep);;STEP
    // format (*.step *.stp)".
    return QStringList(map.keys()).join(QStringLiteral(";;"));
}

}  // namespace

ExporterManager& ExporterManager::instance()
{
    static ExporterManager manager;
    return manager;
}

ExporterManager::ExporterManager()
{
    // A translation must keep the patterns, as export extensions are read from the key; the first
    // is the default, here brep.
    map.insert(tr("BREP format (*.brep)"), std::make_shared<BrepExporter>());
    map.insert(tr("STEP format (*.step *.stp)"), std::make_shared<StepExporter>());
    map.insert(tr("IGES format (*.iges *.igs)"), std::make_shared<IgesExporter>());
    map.insert(tr("STL Mesh (*.stl)"), std::make_shared<StlExporter>());
}

QString ExporterManager::filters() const
{
    return joinedKeys(map);
}

ImporterManager& ImporterManager::instance()
{
    static ImporterManager manager;
    return manager;
}

ImporterManager::ImporterManager()
{
    map.insert(tr("BREP format (*.brep)"), std::make_shared<BrepImporter>());
    map.insert(tr("STEP format (*.step *.stp)"), std::make_shared<StepImporter>());
}

QString ImporterManager::filters() const
{
    return joinedKeys(map);
}

SketchExporterManager& SketchExporterManager::instance()
{
    static SketchExporterManager manager;
    return manager;
}

SketchExporterManager::SketchExporterManager()
{
    map.insert(tr("AutoCAD DXF format (*.dxf)"), std::make_shared<DxfSketchExporter>());
}

QString SketchExporterManager::filters() const
{
    return joinedKeys(map);
}
