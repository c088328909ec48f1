<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CmdActionRegistry</name>
    <message>
        <source>Import</source>
        <translation>Import(Solid)</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Trim sketch entities.</translation>
    </message>
</context>
<context>
    <name>FeatureTreeWidget</name>
    <message>
        <source>XOY</source>
        <translation>TOP</translation>
    </message>
    <message>
        <source>XOZ</source>
        <translation>FRONT</translation>
    </message>
    <message>
        <source>YOZ</source>
        <translation>RIGHT</translation>
    </message>
</context>
<context>
    <name>FileCmds</name>
    <message>
        <source>Import file</source>
        <translation>Import file (solid)</translation>
    </message>
    <message>
        <source>Import file failed!</source>
        <translation>Import file (solid) failed!</translation>
    </message>
    <message>
        <source>Import file failed: the file reader %1 cannot be started</source>
        <translation>Import file (solid) failed: the file reader %1 cannot be started</translation>
    </message>
    <message>
        <source>Import file failed: the model expands to %1 sub-shapes, beyond the bound of %2</source>
        <translation>Import file (solid) failed: the model expands to %1 sub-shapes, beyond the bound of %2</translation>
    </message>
    <message>
        <source>Import file failed: reading the model would cost beyond the read-cost bound</source>
        <translation>Import file (solid) failed: reading the model would cost beyond the read-cost bound</translation>
    </message>
    <message>
        <source>Import file failed: the file reader passed its bound of %1 s of processor time</source>
        <translation>Import file (solid) failed: the file reader passed its bound of %1 s of processor time</translation>
    </message>
    <message>
        <source>Import file failed: no permission to read the file</source>
        <translation>Import file (solid) failed: no permission to read the file</translation>
    </message>
    <message>
        <source>Import file failed: no such file</source>
        <translation>Import file (solid) failed: no such file</translation>
    </message>
    <message>
        <source>Import file failed: not a regular file</source>
        <translation>Import file (solid) failed: not a regular file</translation>
    </message>
    <message>
        <source>Import file failed: the file is too large for the file reader (at most %1 bytes)</source>
        <translation>Import file (solid) failed: the file is too large for the file reader (at most %1 bytes)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>xj3dApp</source>
        <translation>Orvex</translation>
    </message>
</context>
<context>
    <name>ParamNamesTranslation</name>
    <message>
        <source>Box Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Box Length</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Box Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Cone Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Cone Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Cylinder Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Cylinder Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Extrusion Depth</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>Extrusion Start Offset</source>
        <translation>Start Offset</translation>
    </message>
    <message>
        <source>Sphere Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Torus Major Radius</source>
        <translation>Major Radius</translation>
    </message>
    <message>
        <source>Torus Minor Radius</source>
        <translation>Minor Radius</translation>
    </message>
    <message>
        <source>Tube Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Tube Inner Radius</source>
        <translation>Inner Radius</translation>
    </message>
    <message>
        <source>Tube Outer Radius</source>
        <translation>Outer Radius</translation>
    </message>
</context>
<context>
    <name>PropertyEditorWidget</name>
    <message>
        <source>Position </source>
        <translation>Position </translation>
    </message>
    <message>
        <source>Rotation </source>
        <translation>Rotation </translation>
    </message>
</context>
<context>
    <name>CopyPasteUtil</name>
    <message>
        <source>Copy error.</source>
        <translation>Copy error.</translation>
    </message>
    <message>
        <source>The elements does not support copying.</source>
        <translation>The elements does not support copying.</translation>
    </message>
    <message>
        <source>Paste error.</source>
        <translation>Paste error.</translation>
    </message>
</context>
<context>
    <name>SelectGuiCmd</name>
    <message>
        <source>Select elements. Pick individual items or use window selection.</source>
        <translation>Select elements. Pick individual items or use window selection.</translation>
    </message>
    <message>
        <source>Specify the insertion point; you can directly input the coordinate values.</source>
        <translation>Specify the insertion point; you can directly input the coordinate values.</translation>
    </message>
    <message>
        <source>Insertion point</source>
        <translation>Insertion point</translation>
    </message>
</context>
<context>
    <name>ChamferDialog</name>
    <message>
        <source>Chamfer</source>
        <translation>Chamfer</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Please enter a number that is greater than or equal to 0.001 and less than or equal to 1000000.</source>
        <translation>Please enter a number that is greater than or equal to 0.001 and less than or equal to 1000000.</translation>
    </message>
</context>
<context>
    <name>FilletDialog</name>
    <message>
        <source>Fillet</source>
        <translation>Fillet</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Please enter a number that is greater than or equal to 0.001 and less than or equal to 1000000.</source>
        <translation>Please enter a number that is greater than or equal to 0.001 and less than or equal to 1000000.</translation>
    </message>
</context>
<context>
    <name>DoubleValueInputDialog</name>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Please enter a number that is greater than or equal to </source>
        <translation>Please enter a number that is greater than or equal to </translation>
    </message>
    <message>
        <source> and less than or equal to </source>
        <translation> and less than or equal to </translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
</context>
<context>
    <name>HelixDialog</name>
    <message>
        <source>Helix</source>
        <translation>Helix</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>Turns</source>
        <translation>Turns</translation>
    </message>
    <message>
        <source>Start Angle</source>
        <translation>Start Angle</translation>
    </message>
    <message>
        <source>Handedness</source>
        <translation>Handedness</translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation>Clockwise</translation>
    </message>
    <message>
        <source>Counter-Clockwise</source>
        <translation>Counter-Clockwise</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LinearPatternDialog</name>
    <message>
        <source>Linear Pattern</source>
        <translation>Linear Pattern</translation>
    </message>
    <message>
        <source>Direction 1</source>
        <translation>Direction 1</translation>
    </message>
    <message>
        <source>Direction 2</source>
        <translation>Direction 2</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>At least one of the count in Direction 1 and Direction 2 must be greater than 1.</source>
        <translation>At least one of the count in Direction 1 and Direction 2 must be greater than 1.</translation>
    </message>
</context>
<context>
    <name>EquationDrivenSplineDialog</name>
    <message>
        <source>Equation Driven Spline</source>
        <translation>Equation Driven Spline</translation>
    </message>
    <message>
        <source>Equation</source>
        <translation>Equation</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Sample Points</source>
        <translation>Sample Points</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Expression is empty.</source>
        <translation>Expression is empty.</translation>
    </message>
    <message>
        <source>Parameter values cannot be equal.</source>
        <translation>Parameter values cannot be equal.</translation>
    </message>
    <message>
        <source>The expression has no finite value at t = %1.</source>
        <translation>The expression has no finite value at t = %1.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SketchTextDialog</name>
    <message>
        <source>Sketch Text</source>
        <translation>Sketch Text</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Horz Spacing</source>
        <translation>Horz Spacing</translation>
    </message>
    <message>
        <source>Font...</source>
        <translation>Font...</translation>
    </message>
    <message>
        <source>Select Font</source>
        <translation>Select Font</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Text is empty!</source>
        <translation>Text is empty!</translation>
    </message>
    <message>
        <source>Font file not found!</source>
        <translation>Font file not found!</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>Microsoft YaHei</source>
        <translation>Microsoft YaHei</translation>
    </message>
    <message>
        <source>Noto Sans SC</source>
        <translation>Noto Sans SC</translation>
    </message>
    <message>
        <source>SimHei</source>
        <translation>SimHei</translation>
    </message>
    <message>
        <source>SimSun</source>
        <translation>SimSun</translation>
    </message>
</context>
<context>
    <name>SketchPolarArrayDialog</name>
    <message>
        <source>Sketch Polar Array</source>
        <translation>Sketch Polar Array</translation>
    </message>
    <message>
        <source>Total Angle</source>
        <translation>Total Angle</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>CCW</source>
        <translation>CCW</translation>
    </message>
    <message>
        <source>CW</source>
        <translation>CW</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SketchPolygonDialog</name>
    <message>
        <source>Sketch Polygon</source>
        <translation>Sketch Polygon</translation>
    </message>
    <message>
        <source>Sides</source>
        <translation>Sides</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>Inscribed polygon</source>
        <translation>Inscribed polygon</translation>
    </message>
    <message>
        <source>Circumscribed polygon</source>
        <translation>Circumscribed polygon</translation>
    </message>
    <message>
        <source>Number of sides must be an integer between 3 and 100.</source>
        <translation>Number of sides must be an integer between 3 and 100.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>SketchRectArrayDialog</name>
    <message>
        <source>Sketch Rectangular Array</source>
        <translation>Sketch Rectangular Array</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>The number of rows and columns in a rectangular array must be non-zero.</source>
        <translation>The number of rows and columns in a rectangular array must be non-zero.</translation>
    </message>
    <message>
        <source>The number of rows and columns in a rectangular array cannot both be 1 at the same time.</source>
        <translation>The number of rows and columns in a rectangular array cannot both be 1 at the same time.</translation>
    </message>
    <message>
        <source>The number of elements in a rectangular array must be less than or equal to 10,000.</source>
        <translation>The number of elements in a rectangular array must be less than or equal to 10,000.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>RevolveGuiCmd</name>
    <message>
        <source>Select the sketch to revolve.</source>
        <translation>Select the sketch to revolve.</translation>
    </message>
    <message>
        <source>Select the solid to cut.</source>
        <translation>Select the solid to cut.</translation>
    </message>
</context>
<context>
    <name>Sweep</name>
    <message>
        <source>Select the path sketch.</source>
        <translation>Select the path sketch.</translation>
    </message>
    <message>
        <source>Select the profile sketch.</source>
        <translation>Select the profile sketch.</translation>
    </message>
</context>
<context>
    <name>SweepGuiCmd</name>
    <message>
        <source>Select the solid to cut.</source>
        <translation>Select the solid to cut.</translation>
    </message>
</context>
<context>
    <name>LoftGuiCmd</name>
    <message>
        <source>Select at least two profiles. Press Enter or Spacebar to confirm. Press Esc to cancel.</source>
        <translation>Select at least two profiles. Press Enter or Spacebar to confirm. Press Esc to cancel.</translation>
    </message>
    <message>
        <source>Select the solid to cut.</source>
        <translation>Select the solid to cut.</translation>
    </message>
</context>
<context>
    <name>HelixGuiCmd</name>
    <message>
        <source>Select a sketch that contains a single circle.</source>
        <translation>Select a sketch that contains a single circle.</translation>
    </message>
    <message>
        <source>Input helix data.</source>
        <translation>Input helix data.</translation>
    </message>
</context>
<context>
    <name>BooleanGuiCmd</name>
    <message>
        <source>Select the target solid.</source>
        <translation>Select the target solid.</translation>
    </message>
    <message>
        <source>Select one or more tool solids; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>Select one or more tool solids; press Enter or Spacebar to confirm; press Esc to cancel.</translation>
    </message>
</context>
<context>
    <name>MergeGuiCmd</name>
    <message>
        <source>Select the host solid.</source>
        <translation>Select the host solid.</translation>
    </message>
    <message>
        <source>Select one or more solids to merge; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>Select one or more solids to merge; press Enter or Spacebar to confirm; press Esc to cancel.</translation>
    </message>
</context>
<context>
    <name>DatumPlnCmd</name>
    <message>
        <source>Select datum plane or solid plane surface.</source>
        <translation>Select datum plane or solid plane surface.</translation>
    </message>
    <message>
        <source>Select solid edge or solid face or datum plane to determine the rotation axis.</source>
        <translation>Select solid edge or solid face or datum plane to determine the rotation axis.</translation>
    </message>
    <message>
        <source>Select solid edge or solid face or datum plane to determine the X axis.</source>
        <translation>Select solid edge or solid face or datum plane to determine the X axis.</translation>
    </message>
    <message>
        <source>Specify the rotation angle.</source>
        <translation>Specify the rotation angle.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Specify through point or directly input the distance value.</source>
        <translation>Specify through point or directly input the distance value.</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Select solid edge or sketch curve.</source>
        <translation>Select solid edge or sketch curve.</translation>
    </message>
    <message>
        <source>Select solid cylindrical face.</source>
        <translation>Select solid cylindrical face.</translation>
    </message>
    <message>
        <source>Specify rotation angle.</source>
        <translation>Specify rotation angle.</translation>
    </message>
    <message>
        <source>Specify the first point.</source>
        <translation>Specify the first point.</translation>
    </message>
    <message>
        <source>The First Point</source>
        <translation>The First Point</translation>
    </message>
    <message>
        <source>Specify the second point.</source>
        <translation>Specify the second point.</translation>
    </message>
    <message>
        <source>The Second Point</source>
        <translation>The Second Point</translation>
    </message>
    <message>
        <source>Specify the third point.</source>
        <translation>Specify the third point.</translation>
    </message>
    <message>
        <source>The Third Point</source>
        <translation>The Third Point</translation>
    </message>
    <message>
        <source>The three points are collinear and cannot define a unique plane.</source>
        <translation>The three points are collinear and cannot define a unique plane.</translation>
    </message>
</context>
<context>
    <name>CopyGuiCmd</name>
    <message>
        <source>Select elements to copy; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>Select elements to copy; press Enter or Spacebar to confirm; press Esc to cancel.</translation>
    </message>
    <message>
        <source>Specify the base point; you can directly input the coordinate values.</source>
        <translation>Specify the base point; you can directly input the coordinate values.</translation>
    </message>
    <message>
        <source>Base Point</source>
        <translation>Base Point</translation>
    </message>
    <message>
        <source>Specify the move vector; you can directly input the values.</source>
        <translation>Specify the move vector; you can directly input the values.</translation>
    </message>
    <message>
        <source>Move Vector</source>
        <translation>Move Vector</translation>
    </message>
</context>
<context>
    <name>MoveGuiCmd</name>
    <message>
        <source>Select elements to move; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>Select elements to move; press Enter or Spacebar to confirm; press Esc to cancel.</translation>
    </message>
    <message>
        <source>Select datum plane as working plane.</source>
        <translation>Select datum plane as working plane.</translation>
    </message>
    <message>
        <source>Specify the base point; you can directly input the coordinate values.</source>
        <translation>Specify the base point; you can directly input the coordinate values.</translation>
    </message>
    <message>
        <source>Base Point</source>
        <translation>Base Point</translation>
    </message>
    <message>
        <source>Specify the move vector; you can directly input the values.</source>
        <translation>Specify the move vector; you can directly input the values.</translation>
    </message>
    <message>
        <source>Move Vector</source>
        <translation>Move Vector</translation>
    </message>
</context>
<context>
    <name>RotateGuiCmd</name>
    <message>
        <source>Select elements to rotate; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>Select elements to rotate; press Enter or Spacebar to confirm; press Esc to cancel.</translation>
    </message>
    <message>
        <source>Select datum plane as working plane.</source>
        <translation>Select datum plane as working plane.</translation>
    </message>
    <message>
        <source>Specify the baseline start point; you can directly input the coordinate values.</source>
        <translation>Specify the baseline start point; you can directly input the coordinate values.</translation>
    </message>
    <message>
        <source>Baseline start point</source>
        <translation>Baseline start point</translation>
    </message>
    <message>
        <source>Specify the baseline end point; you can directly input the coordinate values.</source>
        <translation>Specify the baseline end point; you can directly input the coordinate values.</translation>
    </message>
    <message>
        <source>Baseline end point</source>
        <translation>Baseline end point</translation>
    </message>
    <message>
        <source>Specify the rotation angle; you can directly input the value.</source>
        <translation>Specify the rotation angle; you can directly input the value.</translation>
    </message>
    <message>
        <source>Rotation angle</source>
        <translation>Rotation angle</translation>
    </message>
</context>
<context>
    <name>MirrorGuiCmd</name>
    <message>
        <source>Select the solids to mirror. Press Enter or Spacebar to confirm. Press Esc to cancel.</source>
        <translation>Select the solids to mirror. Press Enter or Spacebar to confirm. Press Esc to cancel.</translation>
    </message>
    <message>
        <source>Select datum plane as mirror plane.</source>
        <translation>Select datum plane as mirror plane.</translation>
    </message>
</context>
<context>
    <name>Mirror</name>
    <message>
        <source>Select elements to mirror; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>Select elements to mirror; press Enter or Spacebar to confirm; press Esc to cancel.</translation>
    </message>
    <message>
        <source>Select elements</source>
        <translation>Select elements</translation>
    </message>
    <message>
        <source>Specify the start point; you can directly input the coordinate values.</source>
        <translation>Specify the start point; you can directly input the coordinate values.</translation>
    </message>
    <message>
        <source>Start point</source>
        <translation>Start point</translation>
    </message>
    <message>
        <source>Specify the end point; you can directly input the coordinate values.</source>
        <translation>Specify the end point; you can directly input the coordinate values.</translation>
    </message>
    <message>
        <source>End point</source>
        <translation>End point</translation>
    </message>
</context>
<context>
    <name>Scale</name>
    <message>
        <source>Select elements to scale; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>Select elements to scale; press Enter or Spacebar to confirm; press Esc to cancel.</translation>
    </message>
    <message>
        <source>Specify the base point; you can directly input the coordinate values.</source>
        <translation>Specify the base point; you can directly input the coordinate values.</translation>
    </message>
    <message>
        <source>Base point</source>
        <translation>Base point</translation>
    </message>
    <message>
        <source>Specify the scale ratio.</source>
        <translation>Specify the scale ratio.</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
</context>
<context>
    <name>MeasureDistanceGuiCmd</name>
    <message>
        <source>Specify the start point.</source>
        <translation>Specify the start point.</translation>
    </message>
    <message>
        <source>Specify the end point.</source>
        <translation>Specify the end point.</translation>
    </message>
</context>
</TS>
