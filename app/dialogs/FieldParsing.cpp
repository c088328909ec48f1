/*
 * Turns text typed into dialogs into numbers, parameter values and curve samples, and reports
 * failures as results instead of exceptions. Expressions go through muparser with the shared
 * constants defined first, and parser errors are caught here and passed on as message text.
 * evaluateExpressionText serves both parameter fields that start with "=" and the interval ends of
 * a sampled equation. Since the parser can return inf or nan without an error, its callers here
 * test the number before using it.
 */
#include "dialogs/FieldParsing.h"

#include "dialogs/ExpressionConstants.h"

#include <xjdb/ParameterValue.h>

#include <muParser.h>

#include <QCoreApplication>

#include <climits>
#include <cmath>
#include <utility>

namespace {

QString parserMessage(const mu::ParserError& error)
{
    return QString::fromStdString(error.GetMsg());
}

// SetExpr does not evaluate anything; syntax errors surface at Eval, so callers keep both calls
// inside one try block.
void prepare(mu::Parser& parser, const QString& text)
{
    defineExpressionConstants(parser);
    parser.SetExpr(text.toStdString());
}

// Leaves ok and points at their defaults, so a refusal never carries samples collected earlier.
EquationSamples refused(EquationSamples::Field field, EquationSamples::Kind kind, const QString& message)
{
    EquationSamples samples;
    samples.field = field;
    samples.kind = kind;
    samples.message = message;
    return samples;
}

// The value of an interval end, or why not.
EquationSamples evaluateBound(const QString& text, EquationSamples::Field field, double& value)
{
    const ExpressionValue bound = evaluateExpressionText(text);
    if (!bound.ok) {
        // No message means that something other than a parser error was thrown; the refusal then
        // stays silent and names no field.
        if (bound.message.isEmpty())
            return refused(EquationSamples::Field::None, EquationSamples::Kind::None, QString());
        return refused(field, EquationSamples::Kind::Critical, bound.message);
    }
    // 1/0 evaluates without an error, to a bound no sampling can use.
    if (!std::isfinite(bound.value))
        return refused(field, EquationSamples::Kind::InputNumber, QString());
    value = bound.value;
    EquationSamples ok;
    ok.ok = true;
    return ok;
}

}  // namespace

QString dialogNumberText(double value)
{
    // Six significant digits, with an exponent for large numbers: 0.1234567 becomes "0.123457" and
    // 1000000 becomes "1e+06".
    return QString::number(value, 'g', 6);
}

bool toFiniteDouble(const QString& text, double& value)
{
    bool ok = false;
    // value is overwritten even on failure, with 0 for unreadable text, so callers must test the
    // result before using it.
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

// A success means only that the parser raised no error; the value may still be inf or nan. An
// exception of another type leaves ok unset and the message empty.
ExpressionValue evaluateExpressionText(const QString& text)
{
    ExpressionValue result;
    try {
        mu::Parser parser;
        prepare(parser, text);
        result.value = parser.Eval();
        result.ok = true;
    } catch (const mu::ParserError& error) {
        result.message = parserMessage(error);
    } catch (...) {
    }
    return result;
}

ParsedParameter parseParameterText(const xjdb::ParameterValue& kind, const QString& input)
{
    ParsedParameter parsed;
    bool ok = false;
    if (kind.isInteger() || kind.isDouble()) {
        // Only numbers are trimmed; text for a string parameter is kept exactly as typed.
        const QString text = input.trimmed();
        if (text.startsWith('=')) {
            // The leading "=" is dropped before parsing, so "=2*3" evaluates "2*3" to 6.
            const ExpressionValue expression = evaluateExpressionText(text.mid(1));
            if (!expression.ok) {
                parsed.message = expression.message;
                return parsed;
            }
            const double number = expression.value;
            // The parser answers 1/0 and sqrt(-1) with inf and nan instead of
            // an error; neither may reach the kernel, nor an int cast that
            // cannot hold the result.
            const bool fits = kind.isDouble() ? std::isfinite(number)
                                              : (number > double(INT_MIN) - 1.0 && number < double(INT_MAX) + 1.0);
            // The integer limits are exclusive and one beyond the int range because the fraction
            // is cut off afterwards: 2147483647.5 fits and becomes 2147483647, while 2147483648 is
            // refused. NaN fails both comparisons.
            if (!fits) {
                parsed.message = QCoreApplication::translate("ParamLineEdit", "Invalid parameter value.");
                return parsed;
            }
            // Truncation goes toward zero, so "=2.9" gives 2 and "=-2.9" gives -2.
            if (kind.isInteger())
                parsed.value = xjdb::ParameterValue::createIntegerUPtr(static_cast<int>(std::trunc(number)));
            else
                parsed.value = xjdb::ParameterValue::createDoubleUPtr(number);
            return parsed;
        }
        if (kind.isInteger()) {
            // Plain text must be a whole decimal number: "2.5" is refused here, although "=2.5" is
            // accepted and cut to 2. This refusal sets no message.
            const int number = text.toInt(&ok, 10);
            if (ok)
                parsed.value = xjdb::ParameterValue::createIntegerUPtr(number);
            return parsed;
        }
        // "nan" and "inf" are numbers to QString::toDouble; as typed text they
        // are no more a size than any other word.
        double number = 0.0;
        if (toFiniteDouble(text, number))
            parsed.value = xjdb::ParameterValue::createDoubleUPtr(number);
        return parsed;
    }
    if (kind.isString()) {
        // Every string is accepted, the empty one included.
        parsed.value = xjdb::ParameterValue::createStringUPtr(input.toStdString());
    } else if (kind.isElementId()) {
        const int number = input.toInt(&ok, 10);
        if (ok)
            parsed.value = xjdb::ParameterValue::createElementIdUPtr(xjdb::ElementId(static_cast<uint32_t>(number)));
    }
    return parsed;
}

EquationSamples sampleEquation(const QString& x, const QString& y, const QString& t1Text, const QString& t2Text,
                               int count, int minCount, int maxCount)
{
    using Field = EquationSamples::Field;
    using Kind = EquationSamples::Kind;
    // The order decides which field is reported when several are empty: the interval ends come
    // before the expressions.
    const std::pair<const QString*, Field> fields[] = {
        {&t1Text, Field::T1}, {&t2Text, Field::T2}, {&x, Field::X}, {&y, Field::Y}};
    for (const auto& field : fields)
        if (field.first->isEmpty())
            return refused(field.second, Kind::Warning,
                           QCoreApplication::translate("EquationDrivenSplineDialog", "Expression is empty."));
    // The separate test for 2 protects the division by count - 1 below, whatever minimum the
    // caller passes.
    if (count < minCount || count > maxCount || count < 2)
        return refused(Field::None, Kind::None, QString());
    double t1 = 0.0;
    double t2 = 0.0;
    EquationSamples bound = evaluateBound(t1Text, Field::T1, t1);
    if (!bound.ok)
        return bound;
    bound = evaluateBound(t2Text, Field::T2, t2);
    if (!bound.ok)
        return bound;
    // Compares the evaluated numbers, not the texts, so "1" and "2/2" count as equal.
    if (t1 == t2)
        return refused(Field::T1, Kind::Critical,
                       QCoreApplication::translate("EquationDrivenSplineDialog", "Parameter values cannot be equal."));
    // Samples always run upward: ends entered as 5 and 1 are sampled from 1 to 5.
    if (t1 > t2)
        std::swap(t1, t2);

    // No spline passes through a point that is not finite (sqrt(t) for
    // t < 0, 1/t at t = 0).
    auto noFiniteValue = [](Field field, double t) {
        return refused(field, Kind::Critical,
                       QCoreApplication::translate("EquationDrivenSplineDialog",
                                                   "The expression has no finite value at t = %1.")
                           .arg(dialogNumberText(t)));
    };
    EquationSamples samples;
    // Tells the catch block below which expression was being evaluated; it stays None while the
    // parsers are being prepared.
    Field evaluating = Field::None;
    try {
        mu::Parser xParser;
        mu::Parser yParser;
        prepare(xParser, x);
        prepare(yParser, y);
        samples.points.reserve(static_cast<std::size_t>(count));
        double t = t1;
        // Both parsers keep the address of t, so assigning it in the loop feeds the next Eval of
        // each. t must stay in place for as long as they evaluate.
        xParser.DefineVar("t", &t);
        yParser.DefineVar("t", &t);
        // There is one step fewer than samples, as both ends are included: from 0 to 1 with count
        // 5 the step is 0.25 and t takes 0, 0.25, 0.5, 0.75 and 1.
        const double step = (t2 - t1) / (count - 1);
        for (int i = 0; i < count; ++i) {
            // The last sample lies on t2 exactly, not one rounding away.
            t = i == count - 1 ? t2 : i * step + t1;
            evaluating = Field::X;
            const double xValue = xParser.Eval();
            if (!std::isfinite(xValue))
                return noFiniteValue(Field::X, t);
            evaluating = Field::Y;
            const double yValue = yParser.Eval();
            if (!std::isfinite(yValue))
                return noFiniteValue(Field::Y, t);
            // Reached only when both coordinates are finite; a single bad sample abandons the
            // whole curve.
            samples.points.emplace_back(xValue, yValue);
        }
    } catch (const mu::ParserError& error) {
        return refused(evaluating, Kind::Critical, parserMessage(error));
    } catch (...) {
        return refused(Field::None, Kind::None, QString());
    }
    // Set only after the full loop, so a successful result holds exactly count points.
    samples.ok = true;
    return samples;
}
