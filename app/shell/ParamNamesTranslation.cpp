/*
 * Turns a kernel class name and a parameter key into the label shown to the user. kLabels keeps
 * the source texts as constant data; the constructor passes each through tr() and stores the
 * result in the labels map, under a key from makeKey, and lookup builds its key the same way to
 * find it. The map is filled on the first call of instance() and keeps the language in force at
 * that moment, so translators have to be installed before then.
 */
#include "shell/ParamNamesTranslation.h"

namespace {

// One row of kLabels. Its members point to string literals, which last as long as the program, so
// a row owns nothing. It has to stay an aggregate, because the rows are nested brace lists:
// {"xj3d::Box", "Length", {"Box Length", nullptr}} fills className, paramName and then both
// members of text. The four pointers have the same type, so a change in their order would still
// compile and put the values in the wrong places.
struct Label {
    // First half of the key, with its namespace. lookup does not try a related class, so a
    // parameter that several classes report needs a row for each of them: "IsConstruction" is
    // listed for xj3d::SketchCurve and again for the line, circle, arc, ellipse and spline
    // classes.
    const char* className;
    // Second half of the key, matched character by character. The spelling is not uniform:
    // xj3d::SketchArc has "StartAngle" beside "Total Angle", while xj3d::SketchEllipseArc has
    // "Start Angle". Tidying up a spelling here alone would make lookup miss the row and show the
    // bare parameter name.
    const char* paramName;
    // Grouped in a struct of its own so that a row can be written with either macro.
    // QT_TRANSLATE_NOOP3 brings its own braces, while QT_TRANSLATE_NOOP gives only the string, so
    // those rows add the braces and the nullptr by hand.
    struct {
        // Serves both as the key into the translation catalogue and as the text shown when the
        // catalogue has no entry. It may differ from the parameter key: "Direction" of xj3d::Shell
        // reads "Inward Offset", and "Length" of xj3d::SketchArc reads "Arc Length". A changed
        // text no longer matches its old translation until the catalogue is updated too.
        const char* source;
        // Tells equal source texts apart, so that "Radius" of xj3d::Fillet and "Radius" of
        // xj3d::SketchCircle can be translated differently. It is null where the source already
        // names the shape, as in "Box Length". It need not be the row's own class: the "Source"
        // rows of xj3d::LinearPattern and xj3d::CircularPattern both use "xj3d::Pattern" and so
        // share one translation.
        const char* disambiguation;
    } text;
};

// QT_TRANSLATE_NOOP3 expands to a {source, disambiguation} pair, which is
// the shape of `text`. The keys are the
// kernel's parameter keys as it spells them, spaces included.
const Label kLabels[] = {
    {"xj3d::Box", "Length", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Box Length"), nullptr}},
    {"xj3d::Box", "Width", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Box Width"), nullptr}},
    {"xj3d::Box", "Height", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Box Height"), nullptr}},
    {"xj3d::Cylinder", "Radius", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Cylinder Radius"), nullptr}},
    {"xj3d::Cylinder", "Height", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Cylinder Height"), nullptr}},
    {"xj3d::Sphere", "Radius", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Sphere Radius"), nullptr}},
    {"xj3d::Cone", "Radius", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Cone Radius"), nullptr}},
    {"xj3d::Cone", "Height", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Cone Height"), nullptr}},
    {"xj3d::Torus", "MajorRadius", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Torus Major Radius"), nullptr}},
    {"xj3d::Torus", "MinorRadius", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Torus Minor Radius"), nullptr}},
    {"xj3d::Tube", "OuterRadius", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Tube Outer Radius"), nullptr}},
    {"xj3d::Tube", "InnerRadius", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Tube Inner Radius"), nullptr}},
    {"xj3d::Tube", "Height", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Tube Height"), nullptr}},
    {"xj3d::Extrusion", "Depth", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Extrusion Depth"), nullptr}},
    {"xj3d::Extrusion", "StartOffset", {QT_TRANSLATE_NOOP("ParamNamesTranslation", "Extrusion Start Offset"), nullptr}},
    {"xj3d::Revolution", "StartAngle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Start Angle", "xj3d::Revolution")},
    {"xj3d::Revolution", "EndAngle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "End Angle", "xj3d::Revolution")},
    {"xj3d::ImportedSolid", "FilePath", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "File Path", "xj3d::ImportedSolid")},
    {"xj3d::Chamfer", "Distance", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Distance", "xj3d::Chamfer")},
    {"xj3d::Fillet", "Radius", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Radius", "xj3d::Fillet")},
    {"xj3d::Shell", "Thickness", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Thickness", "xj3d::Shell")},
    {"xj3d::Shell", "Direction", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Inward Offset", "xj3d::Shell")},
    {"xj3d::Draft", "Angle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Angle", "xj3d::Draft")},
    {"xj3d::Move", "VectorX", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "X", "xj3d::Move")},
    {"xj3d::Move", "VectorY", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Y", "xj3d::Move")},
    {"xj3d::Move", "VectorZ", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Z", "xj3d::Move")},
    {"xj3d::Rotate", "CenterX", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "CenterX", "xj3d::Rotate")},
    {"xj3d::Rotate", "CenterY", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "CenterY", "xj3d::Rotate")},
    {"xj3d::Rotate", "CenterZ", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "CenterZ", "xj3d::Rotate")},
    {"xj3d::Rotate", "AxisDirectionX", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "DirectionX", "xj3d::Rotate")},
    {"xj3d::Rotate", "AxisDirectionY", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "DirectionY", "xj3d::Rotate")},
    {"xj3d::Rotate", "AxisDirectionZ", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "DirectionZ", "xj3d::Rotate")},
    {"xj3d::Rotate", "Angle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Angle", "xj3d::Rotate")},
    {"xj3d::Pattern", "Source", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Source", "xj3d::Pattern")},
    {"xj3d::LinearPattern", "Source", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Source", "xj3d::Pattern")},
    {"xj3d::LinearPattern", "Direction1stX", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Direction1 X", "xj3d::LinearPattern")},
    {"xj3d::LinearPattern", "Direction1stY", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Direction1 Y", "xj3d::LinearPattern")},
    {"xj3d::LinearPattern", "Direction1stZ", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Direction1 Z", "xj3d::LinearPattern")},
    {"xj3d::LinearPattern", "Count1st", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Count1", "xj3d::LinearPattern")},
    {"xj3d::LinearPattern", "Spacing1st", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Spacing1", "xj3d::LinearPattern")},
    {"xj3d::LinearPattern", "Direction2ndX", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Direction2 X", "xj3d::LinearPattern")},
    {"xj3d::LinearPattern", "Direction2ndY", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Direction2 Y", "xj3d::LinearPattern")},
    {"xj3d::LinearPattern", "Direction2ndZ", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Direction2 Z", "xj3d::LinearPattern")},
    {"xj3d::LinearPattern", "Count2nd", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Count2", "xj3d::LinearPattern")},
    {"xj3d::LinearPattern", "Spacing2nd", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Spacing2", "xj3d::LinearPattern")},
    {"xj3d::CircularPattern", "Source", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Source", "xj3d::Pattern")},
    {"xj3d::CircularPattern", "CenterPointX", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point X", "xj3d::CircularPattern")},
    {"xj3d::CircularPattern", "CenterPointY", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point Y", "xj3d::CircularPattern")},
    {"xj3d::CircularPattern", "CenterPointZ", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point Z", "xj3d::CircularPattern")},
    {"xj3d::CircularPattern", "AxisDirectionX", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Axis Direction X", "xj3d::CircularPattern")},
    {"xj3d::CircularPattern", "AxisDirectionY", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Axis Direction Y", "xj3d::CircularPattern")},
    {"xj3d::CircularPattern", "AxisDirectionZ", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Axis Direction Z", "xj3d::CircularPattern")},
    {"xj3d::CircularPattern", "TotalAngle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "TotalAngle", "xj3d::CircularPattern")},
    {"xj3d::CircularPattern", "InstanceCount", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Instance Count", "xj3d::CircularPattern")},
    {"xj3d::CircularPattern", "IsClockWise", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Is ClockWise", "xj3d::CircularPattern")},
    {"xj3d::SketchPoint", "Position X", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Position X", "xj3d::SketchPoint")},
    {"xj3d::SketchPoint", "Position Y", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Position Y", "xj3d::SketchPoint")},
    {"xj3d::SketchCurve", "IsConstruction", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Is Construction", "xj3d::SketchCurve")},
    {"xj3d::SketchLine", "IsConstruction", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Is Construction", "xj3d::SketchCurve")},
    {"xj3d::SketchLine", "StartPoint X", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Start Point X", "xj3d::SketchLine")},
    {"xj3d::SketchLine", "StartPoint Y", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Start Point Y", "xj3d::SketchLine")},
    {"xj3d::SketchLine", "EndPoint X", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "End Point X", "xj3d::SketchLine")},
    {"xj3d::SketchLine", "EndPoint Y", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "End Point Y", "xj3d::SketchLine")},
    {"xj3d::SketchLine", "Length", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Length", "xj3d::SketchLine")},
    {"xj3d::SketchLine", "Angle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Angle", "xj3d::SketchLine")},
    {"xj3d::SketchCenterLine", "IsConstruction", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Is Construction", "xj3d::SketchCurve")},
    {"xj3d::SketchCenterLine", "StartPoint X", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Start Point X", "xj3d::SketchLine")},
    {"xj3d::SketchCenterLine", "StartPoint Y", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Start Point Y", "xj3d::SketchLine")},
    {"xj3d::SketchCenterLine", "EndPoint X", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "End Point X", "xj3d::SketchLine")},
    {"xj3d::SketchCenterLine", "EndPoint Y", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "End Point Y", "xj3d::SketchLine")},
    {"xj3d::SketchCircle", "IsConstruction", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Is Construction", "xj3d::SketchCurve")},
    {"xj3d::SketchCircle", "CenterPoint X", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point X", "xj3d::SketchCircle")},
    {"xj3d::SketchCircle", "CenterPoint Y", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point Y", "xj3d::SketchCircle")},
    {"xj3d::SketchCircle", "Radius", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Radius", "xj3d::SketchCircle")},
    {"xj3d::SketchCircle", "Diameter", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Diameter", "xj3d::SketchCircle")},
    {"xj3d::SketchCircle", "Perimeter", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Perimeter", "xj3d::SketchCircle")},
    {"xj3d::SketchCircle", "Area", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Area", "xj3d::SketchCircle")},
    {"xj3d::SketchArc", "IsConstruction", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Is Construction", "xj3d::SketchCurve")},
    {"xj3d::SketchArc", "CenterPoint X", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point X", "xj3d::SketchArc")},
    {"xj3d::SketchArc", "CenterPoint Y", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point Y", "xj3d::SketchArc")},
    {"xj3d::SketchArc", "Radius", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Radius", "xj3d::SketchArc")},
    {"xj3d::SketchArc", "StartAngle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Start Angle", "xj3d::SketchArc")},
    {"xj3d::SketchArc", "EndAngle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "End Angle", "xj3d::SketchArc")},
    {"xj3d::SketchArc", "Total Angle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Total Angle", "xj3d::SketchArc")},
    {"xj3d::SketchArc", "Length", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Arc Length", "xj3d::SketchArc")},
    {"xj3d::SketchEllipse", "IsConstruction", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Is Construction", "xj3d::SketchCurve")},
    {"xj3d::SketchEllipse", "CenterPoint X", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point X", "xj3d::SketchEllipse")},
    {"xj3d::SketchEllipse", "CenterPoint Y", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point Y", "xj3d::SketchEllipse")},
    {"xj3d::SketchEllipse", "Major Radius", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Major Radius", "xj3d::SketchEllipse")},
    {"xj3d::SketchEllipse", "Minor Radius", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Minor Radius", "xj3d::SketchEllipse")},
    {"xj3d::SketchEllipse", "Radius Ratio", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Radius Ratio", "xj3d::SketchEllipse")},
    {"xj3d::SketchEllipse", "Major Axis Angle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Major Axis Angle", "xj3d::SketchEllipse")},
    {"xj3d::SketchEllipse", "Perimeter", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Perimeter", "xj3d::SketchEllipse")},
    {"xj3d::SketchEllipse", "Area", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Area", "xj3d::SketchEllipse")},
    {"xj3d::SketchEllipseArc", "IsConstruction", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Is Construction", "xj3d::SketchCurve")},
    {"xj3d::SketchEllipseArc", "CenterPoint X", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point X", "xj3d::SketchEllipseArc")},
    {"xj3d::SketchEllipseArc", "CenterPoint Y", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Center Point Y", "xj3d::SketchEllipseArc")},
    {"xj3d::SketchEllipseArc", "Major Radius", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Major Radius", "xj3d::SketchEllipseArc")},
    {"xj3d::SketchEllipseArc", "Minor Radius", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Minor Radius", "xj3d::SketchEllipseArc")},
    {"xj3d::SketchEllipseArc", "Radius Ratio", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Radius Ratio", "xj3d::SketchEllipseArc")},
    {"xj3d::SketchEllipseArc", "Major Axis Angle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Major Axis Angle", "xj3d::SketchEllipseArc")},
    {"xj3d::SketchEllipseArc", "Start Angle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Start Angle", "xj3d::SketchEllipseArc")},
    {"xj3d::SketchEllipseArc", "End Angle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "End Angle", "xj3d::SketchEllipseArc")},
    {"xj3d::SketchEllipseArc", "Perimeter", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Perimeter", "xj3d::SketchEllipseArc")},
    {"xj3d::SketchSpline", "IsConstruction", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Is Construction", "xj3d::SketchCurve")},
    {"xj3d::SketchSpline", "Order", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Order", "xj3d::SketchSpline")},
    {"xj3d::Helix", "Pitch", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Pitch", "xj3d::Helix")},
    {"xj3d::Helix", "Turns", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Turns", "xj3d::Helix")},
    {"xj3d::Helix", "StartAngle", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Start Angle", "xj3d::Helix")},
    {"xj3d::Helix", "IsClockWise", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "ClockWise", "xj3d::Helix")},
    {"xj3d::Helix", "IsReversed", QT_TRANSLATE_NOOP3("ParamNamesTranslation", "Reversed", "xj3d::Helix")},
};

}  // namespace

// The constructor is private, so this is how other code gets the table. The reference stays valid
// until the program's static objects are destroyed, and the caller must not delete it.
ParamNamesTranslation& ParamNamesTranslation::instance()
{
    // A local static is built when control first gets here, not at program start, which leaves
    // time to install a translator. The language guarantees a single construction even if several
    // threads arrive together.
    static ParamNamesTranslation table;
    return table;
}

// Translates all rows in advance, so that a lookup is no more than a map search. The finished
// strings are stored and nothing refills the map, so a translator installed later does not change
// the labels.
ParamNamesTranslation::ParamNamesTranslation()
{
    for (const Label& entry : kLabels) {
        // The macros in kLabels only mark the texts for extraction; the translation happens here.
        // tr() searches in the context named after this class, which is why each row names
        // "ParamNamesTranslation". Without a match it returns the source text, so "Box Length"
        // would appear as it stands.
        const QString label = tr(entry.text.source, entry.text.disambiguation);
        // Assigning through operator[] lets a later row with the same class and parameter replace
        // an earlier one without notice, so each pair should be listed once.
        labels[makeKey(entry.className, entry.paramName)] = label;
    }
}

// Used both to fill the map and to search it, so the key format can be changed here without the
// two drifting apart. Nothing is trimmed and capitals are kept.
std::string ParamNamesTranslation::makeKey(const std::string& className, const std::string& paramName)
{
    // "xj3d::SketchLine" and "StartPoint X" give "xj3d::SketchLine::StartPoint X". The separator
    // also occurs inside class names, so keys stay distinct only as long as parameter names
    // contain no "::", which holds for the rows of kLabels.
    return className + "::" + paramName;
}

// Needs an exact match of both names. The search adds nothing to the map, unlike operator[], so
// the method can be const and unknown names do not make the table grow.
QString ParamNamesTranslation::lookup(const std::string& className, const std::string& paramName) const
{
    const std::string key = makeKey(className, paramName);
    // Yields the first key that is not less than the wanted one, which may be a different key.
    // Asked for "xj3d::Box::Depth", which has no row, it stops at "xj3d::Box::Height".
    const auto found = labels.lower_bound(key);
    // Both tests are needed, in this order: end() must not be dereferenced, and the comparison
    // turns down a mere neighbour such as "xj3d::Box::Height" in the example above.
    if (found != labels.end() && found->first == key)
        return found->second;
    // In that example the caller gets "Depth". A parameter new to the kernel thus appears under
    // its own key, untranslated, until kLabels has a row for it.
    return QString::fromStdString(paramName);
}
