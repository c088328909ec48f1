// Feeds arbitrary text to the parse-and-check of the number and expression
// fields (no widgets). The first byte picks the field: a property field
// holding an integer, a double, a string or an element id, the dialogs'
// plain number fields, or the equation spline (its four expressions on
// lines of their own, the sample count from the second byte). None may
// crash or hang; no field accepts a value that is not finite, an integer
// field gives the truncated value of an expression in range, and a refused
// equation gives no points.

#include "dialogs/FieldParsing.h"

#include <xjdb/ParameterValue.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "expression_field_fuzz: %s\n", what);
    std::abort();
}

void checkParameter(const xjdb::ParameterValue& kind, const QString& text)
{
    const ParsedParameter parsed = parseParameterText(kind, text);
    if (!parsed.value)
        return;
    if (parsed.value->isDouble() != kind.isDouble() || parsed.value->isInteger() != kind.isInteger() ||
        parsed.value->isString() != kind.isString() || parsed.value->isElementId() != kind.isElementId())
        fail("a value of another type");
    if (kind.isDouble() && !std::isfinite(parsed.value->asDouble()))
        fail("a number field accepted a value that is not finite");
    const QString trimmed = text.trimmed();
    if (kind.isInteger() && trimmed.startsWith('=')) {
        const ExpressionValue expression = evaluateExpressionText(trimmed.mid(1));
        if (!expression.ok || !std::isfinite(expression.value) ||
            std::trunc(expression.value) != double(parsed.value->asInteger()))
            fail("an integer field's value is not its expression's");
    }
}

void checkEquation(const QString& text, int count)
{
    QStringList fields = text.split('\n');
    while (fields.size() < 4)
        fields.append(QString());
    const EquationSamples samples = sampleEquation(fields[0], fields[1], fields[2], fields[3], count, 3, 100);
    if (!samples.ok) {
        if (!samples.points.empty())
            fail("a refused equation gives points");
        return;
    }
    if (samples.points.size() != static_cast<std::size_t>(count))
        fail("an equation gives another number of points");
    for (const xjge::Vector2& point : samples.points)
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            fail("an equation gives a point that is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 2, static_cast<int>(size - 2));
    switch (data[0] % 6) {
    case 0:
        checkParameter(*xjdb::ParameterValue::createIntegerUPtr(0), text);
        break;
    case 1:
        checkParameter(*xjdb::ParameterValue::createDoubleUPtr(0.0), text);
        break;
    case 2:
        checkParameter(*xjdb::ParameterValue::createStringUPtr(std::string()), text);
        break;
    case 3:
        checkParameter(*xjdb::ParameterValue::createElementIdUPtr(xjdb::ElementId(0u)), text);
        break;
    case 4: {
        double value = 0.0;
        if (toFiniteDouble(text, value) && !std::isfinite(value))
            fail("a dialog field accepted a value that is not finite");
        break;
    }
    default:
        checkEquation(text, 1 + data[1] % 120);
        break;
    }
    return 0;
}
