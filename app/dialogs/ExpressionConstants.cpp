/*
 * Registers each accepted spelling as a constant of its own, because muparser names are
 * case-sensitive.
 */
#include "dialogs/ExpressionConstants.h"

#include <muParser.h>

void defineExpressionConstants(mu::Parser& parser)
{
    const double pi = 3.141592653589793;
    const double e = 2.718281828459045;
    parser.DefineConst("PI", pi);
    parser.DefineConst("pi", pi);
    parser.DefineConst("Pi", pi);
    parser.DefineConst("pI", pi);
    parser.DefineConst("e", e);
    parser.DefineConst("E", e);
}
