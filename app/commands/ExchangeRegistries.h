#pragma once

// The file-dialog filters of the exchange commands, each mapped to the
// handler of its format. The map is ordered by the translated filter text,
// which is the order the dialog lists them in.

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class Exporter;
class Importer;
class SketchExporter;

class ExporterManager : public QObject {
    Q_OBJECT
public:
    static ExporterManager& instance();
    const QMap<QString, std::shared_ptr<Exporter>>& exporters() const { return map; }
    // The handler of a filter; null when the filter is unknown.
    std::shared_ptr<Exporter> find(const QString& filter) const { return map.value(filter); }
    QString filters() const;

private:
    ExporterManager();
    QMap<QString, std::shared_ptr<Exporter>> map;
};

class ImporterManager : public QObject {
    Q_OBJECT
public:
    static ImporterManager& instance();
    const QMap<QString, std::shared_ptr<Importer>>& importers() const { return map; }
    std::shared_ptr<Importer> find(const QString& filter) const { return map.value(filter); }
    QString filters() const;

private:
    ImporterManager();
    QMap<QString, std::shared_ptr<Importer>> map;
};

class SketchExporterManager : public QObject {
    Q_OBJECT
public:
    static SketchExporterManager& instance();
    const QMap<QString, std::shared_ptr<SketchExporter>>& exporters() const { return map; }
    std::shared_ptr<SketchExporter> find(const QString& filter) const { return map.value(filter); }
    QString filters() const;

private:
    SketchExporterManager();
    QMap<QString, std::shared_ptr<SketchExporter>> map;
};
