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
</TS>
