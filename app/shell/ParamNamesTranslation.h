#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <string>

// Labels of the parameter rows of the property editor, keyed by the kernel
// class name and the parameter key the element reports.
class ParamNamesTranslation : public QObject {
    Q_OBJECT
public:
    static ParamNamesTranslation& instance();

    static std::string makeKey(const std::string& className, const std::string& paramName);
    // The label, or the parameter name itself (decoded as UTF-8) when the
    // table has none.
    QString lookup(const std::string& className, const std::string& paramName) const;

private:
    ParamNamesTranslation();

    std::map<std::string, QString> labels;
};
