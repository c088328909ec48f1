<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Orvex</source>
        <translation>关于 Orvex</translation>
    </message>
    <message>
        <source>Orvex</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Copyright (C) The Orvex developers. All rights reserved.</source>
        <translation>版权所有 (C) Orvex 开发者。保留所有权利。</translation>
    </message>
    <message>
        <source>Orvex is a parametric 3-D solid modeller.</source>
        <translation>Orvex 是一款参数化三维实体建模软件。</translation>
    </message>
    <message>
        <source>Warning: this program is protected by copyright law. Copying or distributing it, or any part of it, without permission may lead to civil and criminal penalties.</source>
        <translation>警告：本程序受著作权法保护。未经许可复制或分发本程序或其任何部分，可能导致民事和刑事处罚。</translation>
    </message>
    <message>
        <source>Third-Party Libraries</source>
        <translation>第三方库</translation>
    </message>
</context>
<context>
    <name>CmdActionMgr</name>
    <message>
        <source>Orvex</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>Command execution failed!</source>
        <translation>命令执行失败！</translation>
    </message>
</context>
<context>
    <name>CmdActionRegistry</name>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Import DXF</source>
        <translation>导入DXF</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>长方体</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>圆柱体</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>球体</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>圆锥体</translation>
    </message>
    <message>
        <source>Torus</source>
        <translation>圆环体</translation>
    </message>
    <message>
        <source>Tube</source>
        <translation>圆管</translation>
    </message>
    <message>
        <source>Union</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>减去</translation>
    </message>
    <message>
        <source>Intersect</source>
        <translation>相交</translation>
    </message>
    <message>
        <source>Extrude</source>
        <translation>拉伸</translation>
    </message>
    <message>
        <source>Revolve</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>扫掠</translation>
    </message>
    <message>
        <source>Loft</source>
        <translation>放样</translation>
    </message>
    <message>
        <source>Extrude Cut</source>
        <translation>拉伸切除</translation>
    </message>
    <message>
        <source>Revolve Cut</source>
        <translation>旋转切除</translation>
    </message>
    <message>
        <source>Sweep Cut</source>
        <translation>扫掠切除</translation>
    </message>
    <message>
        <source>Loft Cut</source>
        <translation>放样切除</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>融合</translation>
    </message>
    <message>
        <source>Coincident Datum Plane</source>
        <translation>重合基准面</translation>
    </message>
    <message>
        <source>Parallel Datum Plane</source>
        <translation>平行基准面</translation>
    </message>
    <message>
        <source>Angular Datum Plane</source>
        <translation>成角度基准面</translation>
    </message>
    <message>
        <source>Perpendicular Datum Plane</source>
        <translation>垂直基准面</translation>
    </message>
    <message>
        <source>Through Axis Datum Plane</source>
        <translation>过轴线基准面</translation>
    </message>
    <message>
        <source>Normal To Curve Datum Plane</source>
        <translation>曲线法向基准面</translation>
    </message>
    <message>
        <source>Through 3 Points Datum Plane</source>
        <translation>三点基准面</translation>
    </message>
    <message>
        <source>Tangent Datum Plane</source>
        <translation>相切基准面</translation>
    </message>
    <message>
        <source>Datum Plane Series</source>
        <translation>基准面</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>修剪</translation>
    </message>
    <message>
        <source>Extend</source>
        <translation>延伸</translation>
    </message>
    <message>
        <source>Sketch Fillet</source>
        <translation>草图圆角</translation>
    </message>
    <message>
        <source>Sketch Chamfer</source>
        <translation>草图倒角</translation>
    </message>
    <message>
        <source>Sketch Offset</source>
        <translation>草图偏移</translation>
    </message>
    <message>
        <source>Sketch Rect Array</source>
        <translation>矩形阵列</translation>
    </message>
    <message>
        <source>Sketch Polar Array</source>
        <translation>环形阵列</translation>
    </message>
    <message>
        <source>Linear Pattern</source>
        <translation>线性阵列</translation>
    </message>
    <message>
        <source>Circular Pattern</source>
        <translation>圆周阵列</translation>
    </message>
    <message>
        <source>Chamfer</source>
        <translation>倒角</translation>
    </message>
    <message>
        <source>Fillet</source>
        <translation>圆角</translation>
    </message>
    <message>
        <source>Shell</source>
        <translation>抽壳</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>拔模</translation>
    </message>
    <message>
        <source>Helix</source>
        <translation>螺旋线</translation>
    </message>
    <message>
        <source>New Sketch</source>
        <translation>新建草图</translation>
    </message>
    <message>
        <source>Edit Sketch</source>
        <translation>编辑草图</translation>
    </message>
    <message>
        <source>End Sketch</source>
        <translation>完成草图</translation>
    </message>
    <message>
        <source>Cancel Sketch</source>
        <translation>取消草图</translation>
    </message>
    <message>
        <source>Relocate Sketch CSYS</source>
        <translation>重定位草图坐标系</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>点</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Line Tangent</source>
        <translation>切线</translation>
    </message>
    <message>
        <source>Center Line</source>
        <translation>中心线</translation>
    </message>
    <message>
        <source>Line Series</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>CenterRectangle</source>
        <translation>中心矩形</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>多边形</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>圆</translation>
    </message>
    <message>
        <source>Circle by 3 Points</source>
        <translation>三点圆</translation>
    </message>
    <message>
        <source>Arc</source>
        <translation>圆弧</translation>
    </message>
    <message>
        <source>Arc by 3 Points</source>
        <translation>三点圆弧</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>椭圆</translation>
    </message>
    <message>
        <source>Ellipse Arc</source>
        <translation>椭圆弧</translation>
    </message>
    <message>
        <source>Spline</source>
        <translation>样条曲线</translation>
    </message>
    <message>
        <source>Style Spline</source>
        <translation>样式样条曲线</translation>
    </message>
    <message>
        <source>Equation Driven Spline</source>
        <translation>方程式驱动的样条曲线</translation>
    </message>
    <message>
        <source>Spline Series</source>
        <translation>样条曲线</translation>
    </message>
    <message>
        <source>Sketch Text</source>
        <translation>草图文字</translation>
    </message>
    <message>
        <source>Fit View</source>
        <translation>适应窗口</translation>
    </message>
    <message>
        <source>IsometricView View</source>
        <translation>等轴测视图</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>前视图</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>后视图</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>左视图</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>右视图</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>俯视图</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>仰视图</translation>
    </message>
    <message>
        <source>Orient to Sketch</source>
        <translation>正视草图</translation>
    </message>
    <message>
        <source>View Normal To</source>
        <translation>正视于</translation>
    </message>
    <message>
        <source>Ortho</source>
        <translation>正交投影</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>透视投影</translation>
    </message>
    <message>
        <source>Measure Distance</source>
        <translation>测量距离</translation>
    </message>
    <message>
        <source>Help Documentation</source>
        <translation>帮助文档</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>ErrorCodeTranslation</name>
    <message>
        <source>ErrorCode: </source>
        <translation>错误码：</translation>
    </message>
    <message>
        <source>!</source>
        <translation>！</translation>
    </message>
    <message>
        <source>Null shape!</source>
        <translation>形体为空！</translation>
    </message>
    <message>
        <source>Invalid data!</source>
        <translation>无效的数据！</translation>
    </message>
    <message>
        <source>Read file error!</source>
        <translation>读取文件失败！</translation>
    </message>
    <message>
        <source>The file reader xj3dshapereader cannot be started!</source>
        <translation>无法启动文件读取程序 xj3dshapereader！</translation>
    </message>
    <message>
        <source>The model has more sub-shapes than the program can explore!</source>
        <translation>模型的子形体超过程序可处理的上限！</translation>
    </message>
    <message>
        <source>Reading the model would cost beyond the read-cost bound!</source>
        <translation>读取该模型的开销超过读取开销上限！</translation>
    </message>
    <message>
        <source>The file reader ran out of its processor time!</source>
        <translation>文件读取程序超出了处理器时间上限！</translation>
    </message>
    <message>
        <source>No permission to read the file!</source>
        <translation>没有读取该文件的权限！</translation>
    </message>
    <message>
        <source>No such file!</source>
        <translation>文件不存在！</translation>
    </message>
    <message>
        <source>Not a regular file!</source>
        <translation>不是普通文件！</translation>
    </message>
    <message>
        <source>The file is too large for the file reader!</source>
        <translation>文件过大，文件读取程序无法读取！</translation>
    </message>
    <message>
        <source>Generate shape failed!</source>
        <translation>生成形体错误！</translation>
    </message>
    <message>
        <source>More than two curves at one end point!</source>
        <translation>端点处有超过2条曲线！</translation>
    </message>
    <message>
        <source>Invalid path!</source>
        <translation>无效的路径！</translation>
    </message>
    <message>
        <source>Path sketch has no curves!</source>
        <translation>路径草图为空！</translation>
    </message>
    <message>
        <source>More than one loop is not allowed in path sketch!</source>
        <translation>路径草图不允许有一个以上的环！</translation>
    </message>
    <message>
        <source>Invalid profile!</source>
        <translation>无效的轮廓！</translation>
    </message>
    <message>
        <source>No closed loop!</source>
        <translation>没有闭合的环！</translation>
    </message>
    <message>
        <source>Closed curve intersect with other curves!</source>
        <translation>闭合曲线与其它曲线相交！</translation>
    </message>
    <message>
        <source>Exists curve not in closed loop!</source>
        <translation>线必须在闭合的环内！</translation>
    </message>
    <message>
        <source>Revolution axis line is unspecified!</source>
        <translation>未指定旋转轴！</translation>
    </message>
    <message>
        <source>No revolution axis center line!</source>
        <translation>没有旋转轴中心线！</translation>
    </message>
    <message>
        <source>More than one revolution axis center lines!</source>
        <translation>有多条旋转轴中心线！</translation>
    </message>
    <message>
        <source>Invalid revolution axis line!</source>
        <translation>无效的旋转轴线！</translation>
    </message>
    <message>
        <source>Path plane and profile plane are not orthogonal!</source>
        <translation>路径平面与轮廓平面不正交！</translation>
    </message>
    <message>
        <source>Invalid target id!</source>
        <translation>无效的目标体ID！</translation>
    </message>
    <message>
        <source>Invalid tool id!</source>
        <translation>无效的参与体ID！</translation>
    </message>
    <message>
        <source>Invalid chamfer data!</source>
        <translation>无效的倒角数据！</translation>
    </message>
    <message>
        <source>Create chamfer failed!</source>
        <translation>创建倒角失败！</translation>
    </message>
    <message>
        <source>Chamfer edge does not exists!</source>
        <translation>倒角边不存在！</translation>
    </message>
    <message>
        <source>Chamfer face does not exists!</source>
        <translation>倒角面不存在！</translation>
    </message>
    <message>
        <source>Generate chamfer failed!</source>
        <translation>生成倒角失败！</translation>
    </message>
    <message>
        <source>Invalid fillet data!</source>
        <translation>无效的圆角数据！</translation>
    </message>
    <message>
        <source>Create fillet failed!</source>
        <translation>创建圆角失败！</translation>
    </message>
    <message>
        <source>Fillet edge does not exists!</source>
        <translation>圆角边不存在！</translation>
    </message>
    <message>
        <source>Fillet face does not exists!</source>
        <translation>圆角面不存在！</translation>
    </message>
    <message>
        <source>Generate fillet failed!</source>
        <translation>生成圆角失败！</translation>
    </message>
    <message>
        <source>Invalid shell data!</source>
        <translation>无效的抽壳数据！</translation>
    </message>
    <message>
        <source>Create shell failed!</source>
        <translation>创建抽壳失败！</translation>
    </message>
    <message>
        <source>Shell face does not exists!</source>
        <translation>抽壳面不存在！</translation>
    </message>
    <message>
        <source>Generate shell failed!</source>
        <translation>生成抽壳形体失败！</translation>
    </message>
    <message>
        <source>Invalid draft data!</source>
        <translation>无效的拔模数据！</translation>
    </message>
    <message>
        <source>Create draft failed!</source>
        <translation>创建拔模失败！</translation>
    </message>
    <message>
        <source>Draft face does not exists!</source>
        <translation>拔模面不存在！</translation>
    </message>
    <message>
        <source>Generate draft failed!</source>
        <translation>生成拔模形体失败！</translation>
    </message>
    <message>
        <source>Invalid helix data!</source>
        <translation>无效的螺旋线数据！</translation>
    </message>
    <message>
        <source>The sketch used to generate the helix must be a circle.</source>
        <translation>用于生成螺旋线的草图必须为一个圆形。</translation>
    </message>
</context>
<context>
    <name>ExporterManager</name>
    <message>
        <source>BREP format (*.brep)</source>
        <translation>BREP 格式 (*.brep)</translation>
    </message>
    <message>
        <source>STEP format (*.step *.stp)</source>
        <translation>STEP 格式 (*.step *.stp)</translation>
    </message>
    <message>
        <source>IGES format (*.iges *.igs)</source>
        <translation>IGES 格式 (*.iges *.igs)</translation>
    </message>
    <message>
        <source>STL Mesh (*.stl)</source>
        <translation>STL 网格 (*.stl)</translation>
    </message>
</context>
<context>
    <name>ImporterManager</name>
    <message>
        <source>BREP format (*.brep)</source>
        <translation>BREP 格式 (*.brep)</translation>
    </message>
    <message>
        <source>STEP format (*.step *.stp)</source>
        <translation>STEP 格式 (*.step *.stp)</translation>
    </message>
</context>
<context>
    <name>SketchExporterManager</name>
    <message>
        <source>AutoCAD DXF format (*.dxf)</source>
        <translation>AutoCAD DXF 格式 (*.dxf)</translation>
    </message>
</context>
<context>
    <name>FileCmds</name>
    <message>
        <source>Do you want to save the changes to</source>
        <translation>是否保存对以下文件的修改</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save file failed!</source>
        <translation>保存文件失败！</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>unnamed.orvt</source>
        <translation>未命名.orvt</translation>
    </message>
    <message>
        <source>Do you want to revert to the saved version?</source>
        <translation>是否恢复到已保存的版本？</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Unable to open the browser or the help documentation URL.</source>
        <translation>无法打开浏览器或帮助文档网址。</translation>
    </message>
    <message>
        <source>Export file</source>
        <translation>导出文件</translation>
    </message>
    <message>
        <source>Export file failed!</source>
        <translation>导出文件失败！</translation>
    </message>
    <message>
        <source>Export solid</source>
        <translation>导出实体</translation>
    </message>
    <message>
        <source>Export solid failed!</source>
        <translation>导出实体失败！</translation>
    </message>
    <message>
        <source>Export sketch</source>
        <translation>导出草图</translation>
    </message>
    <message>
        <source>Export sketch failed!</source>
        <translation>导出草图失败！</translation>
    </message>
    <message>
        <source>Import file</source>
        <translation>导入文件</translation>
    </message>
    <message>
        <source>Import file failed!</source>
        <translation>导入文件失败！</translation>
    </message>
    <message>
        <source>Import file failed: the file reader %1 cannot be started</source>
        <translation>导入文件失败：无法启动文件读取程序 %1</translation>
    </message>
    <message>
        <source>Import file failed: the model expands to %1 sub-shapes, beyond the bound of %2</source>
        <translation>导入文件失败：模型展开后有 %1 个子形体，超过上限 %2</translation>
    </message>
    <message>
        <source>Import file failed: reading the model would cost beyond the read-cost bound</source>
        <translation>导入文件失败：读取该模型的开销超过读取开销上限</translation>
    </message>
    <message>
        <source>Import file failed: the file reader passed its bound of %1 s of processor time</source>
        <translation>导入文件失败：文件读取程序超过了 %1 秒的处理器时间上限</translation>
    </message>
    <message>
        <source>Import file failed: no permission to read the file</source>
        <translation>导入文件失败：没有读取该文件的权限</translation>
    </message>
    <message>
        <source>Import file failed: no such file</source>
        <translation>导入文件失败：文件不存在</translation>
    </message>
    <message>
        <source>Import file failed: not a regular file</source>
        <translation>导入文件失败：不是普通文件</translation>
    </message>
    <message>
        <source>Import file failed: the file is too large for the file reader (at most %1 bytes)</source>
        <translation>导入文件失败：文件过大，文件读取程序无法读取（至多 %1 字节）</translation>
    </message>
    <message>
        <source>Please first select a datum plane.</source>
        <translation>请先选择一个基准面。</translation>
    </message>
    <message>
        <source>Import DXF file</source>
        <translation>导入DXF文件</translation>
    </message>
    <message>
        <source>AutoCAD DXF format (*.dxf)</source>
        <translation>AutoCAD DXF 格式 (*.dxf)</translation>
    </message>
    <message>
        <source>Import DXF file failed!</source>
        <translation>导入DXF文件失败！</translation>
    </message>
</context>
<context>
    <name>GuiCmdMenuActionMgr</name>
    <message>
        <source>Complete Selection</source>
        <translation>完成选择</translation>
    </message>
    <message>
        <source>Clear Selection</source>
        <translation>清除选择</translation>
    </message>
    <message>
        <source>Property Widget</source>
        <translation>属性窗口</translation>
    </message>
    <message>
        <source>World CSYS</source>
        <translation>世界坐标系</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>xj3dApp</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>模型</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Modeling</source>
        <translation>建模</translation>
    </message>
    <message>
        <source>Sketch</source>
        <translation>草图</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Primitive</source>
        <translation>基本体</translation>
    </message>
    <message>
        <source>Boolean</source>
        <translation>布尔运算</translation>
    </message>
    <message>
        <source>SketchEnvironment</source>
        <translation>草图环境</translation>
    </message>
    <message>
        <source>Utility</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>FeatureTree</source>
        <translation>特征树</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>属性</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Cannot open file!</source>
        <translation>无法打开文件！</translation>
    </message>
    <message>
        <source>Invalid file!</source>
        <translation>无效的文件！</translation>
    </message>
    <message>
        <source>The file cannot be opened because it was created with a newer version of Orvex.</source>
        <translation>该文件由更高版本的 Orvex 创建，无法打开。</translation>
    </message>
    <message>
        <source>Open file error!</source>
        <translation>打开文件出错！</translation>
    </message>
    <message>
        <source>No sketches available. Please create a sketch using the sketch command first.</source>
        <translation>没有可用的草图。请先使用草图命令创建草图。</translation>
    </message>
    <message>
        <source>Please enter a number that is greater than or equal to </source>
        <translation>请输入一个大于或等于</translation>
    </message>
    <message>
        <source> and less than or equal to </source>
        <translation>且小于或等于</translation>
    </message>
    <message>
        <source>.</source>
        <translation>的数值。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please input number.</source>
        <translation>请输入数字。</translation>
    </message>
</context>
<context>
    <name>FeatureTreeWidget</name>
    <message>
        <source>Box</source>
        <translation>长方体</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>圆柱体</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>球体</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>圆锥体</translation>
    </message>
    <message>
        <source>Torus</source>
        <translation>圆环体</translation>
    </message>
    <message>
        <source>Tube</source>
        <translation>圆管</translation>
    </message>
    <message>
        <source>Union</source>
        <translation>并集</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差集</translation>
    </message>
    <message>
        <source>Intersection</source>
        <translation>交集</translation>
    </message>
    <message>
        <source>DatumPlane</source>
        <translation>基准面</translation>
    </message>
    <message>
        <source>Sketch</source>
        <translation>草图</translation>
    </message>
    <message>
        <source>Helix</source>
        <translation>螺旋线</translation>
    </message>
    <message>
        <source>Imported Solid</source>
        <translation>导入实体</translation>
    </message>
    <message>
        <source>Extrusion</source>
        <translation>拉伸</translation>
    </message>
    <message>
        <source>Revolution</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>扫掠</translation>
    </message>
    <message>
        <source>Loft</source>
        <translation>放样</translation>
    </message>
    <message>
        <source>Chamfer</source>
        <translation>倒角</translation>
    </message>
    <message>
        <source>Fillet</source>
        <translation>圆角</translation>
    </message>
    <message>
        <source>Shell</source>
        <translation>抽壳</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>拔模</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转变换</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>Linear Pattern</source>
        <translation>线性阵列</translation>
    </message>
    <message>
        <source>Circular Pattern</source>
        <translation>圆周阵列</translation>
    </message>
    <message>
        <source>XOY</source>
        <translation>XOY</translation>
    </message>
    <message>
        <source>YOZ</source>
        <translation>YOZ</translation>
    </message>
    <message>
        <source>XOZ</source>
        <translation>XOZ</translation>
    </message>
    <message>
        <source>-Cut</source>
        <translation>-切除</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>FeatureTree</source>
        <translation>特征树</translation>
    </message>
    <message>
        <source>Cancel Boolean</source>
        <translation>取消布尔运算</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Error Information</source>
        <translation>错误信息</translation>
    </message>
    <message>
        <source>Show ID column</source>
        <translation>显示ID列</translation>
    </message>
    <message>
        <source>Hide ID column</source>
        <translation>隐藏ID列</translation>
    </message>
</context>
<context>
    <name>ParamLineEdit</name>
    <message>
        <source>The parameter does not support modification.</source>
        <translation>该参数不支持修改。</translation>
    </message>
    <message>
        <source>Invalid parameter value.</source>
        <translation>无效的参数值。</translation>
    </message>
    <message>
        <source>Failed to modify the parameter value!</source>
        <translation>修改参数值失败！</translation>
    </message>
</context>
<context>
    <name>ParamNamesTranslation</name>
    <message>
        <source>Box Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>Box Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Box Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Cylinder Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Cylinder Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Sphere Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Cone Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Cone Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Torus Major Radius</source>
        <translation>主半径</translation>
    </message>
    <message>
        <source>Torus Minor Radius</source>
        <translation>管半径</translation>
    </message>
    <message>
        <source>Tube Outer Radius</source>
        <translation>外径</translation>
    </message>
    <message>
        <source>Tube Inner Radius</source>
        <translation>内径</translation>
    </message>
    <message>
        <source>Tube Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Extrusion Depth</source>
        <translation>深度</translation>
    </message>
    <message>
        <source>Extrusion Start Offset</source>
        <translation>起始偏移</translation>
    </message>
    <message>
        <source>Start Angle</source>
        <comment>xj3d::Revolution</comment>
        <translation>起始角度</translation>
    </message>
    <message>
        <source>End Angle</source>
        <comment>xj3d::Revolution</comment>
        <translation>终止角度</translation>
    </message>
    <message>
        <source>File Path</source>
        <comment>xj3d::ImportedSolid</comment>
        <translation>文件路径</translation>
    </message>
    <message>
        <source>Distance</source>
        <comment>xj3d::Chamfer</comment>
        <translation>距离</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>xj3d::Fillet</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>Thickness</source>
        <comment>xj3d::Shell</comment>
        <translation>厚度</translation>
    </message>
    <message>
        <source>Inward Offset</source>
        <comment>xj3d::Shell</comment>
        <translation>壳厚朝内</translation>
    </message>
    <message>
        <source>Angle</source>
        <comment>xj3d::Draft</comment>
        <translation>角度</translation>
    </message>
    <message>
        <source>X</source>
        <comment>xj3d::Move</comment>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <comment>xj3d::Move</comment>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <comment>xj3d::Move</comment>
        <translation>Z</translation>
    </message>
    <message>
        <source>CenterX</source>
        <comment>xj3d::Rotate</comment>
        <translation>中心点 X</translation>
    </message>
    <message>
        <source>CenterY</source>
        <comment>xj3d::Rotate</comment>
        <translation>中心点 Y</translation>
    </message>
    <message>
        <source>CenterZ</source>
        <comment>xj3d::Rotate</comment>
        <translation>中心点 Z</translation>
    </message>
    <message>
        <source>DirectionX</source>
        <comment>xj3d::Rotate</comment>
        <translation>轴向 X</translation>
    </message>
    <message>
        <source>DirectionY</source>
        <comment>xj3d::Rotate</comment>
        <translation>轴向 Y</translation>
    </message>
    <message>
        <source>DirectionZ</source>
        <comment>xj3d::Rotate</comment>
        <translation>轴向 Z</translation>
    </message>
    <message>
        <source>Angle</source>
        <comment>xj3d::Rotate</comment>
        <translation>角度</translation>
    </message>
    <message>
        <source>Source</source>
        <comment>xj3d::Pattern</comment>
        <translation>源对象</translation>
    </message>
    <message>
        <source>Direction1 X</source>
        <comment>xj3d::LinearPattern</comment>
        <translation>方向1 X</translation>
    </message>
    <message>
        <source>Direction1 Y</source>
        <comment>xj3d::LinearPattern</comment>
        <translation>方向1 Y</translation>
    </message>
    <message>
        <source>Direction1 Z</source>
        <comment>xj3d::LinearPattern</comment>
        <translation>方向1 Z</translation>
    </message>
    <message>
        <source>Count1</source>
        <comment>xj3d::LinearPattern</comment>
        <translation>数量1</translation>
    </message>
    <message>
        <source>Spacing1</source>
        <comment>xj3d::LinearPattern</comment>
        <translation>间隙1</translation>
    </message>
    <message>
        <source>Direction2 X</source>
        <comment>xj3d::LinearPattern</comment>
        <translation>方向2 X</translation>
    </message>
    <message>
        <source>Direction2 Y</source>
        <comment>xj3d::LinearPattern</comment>
        <translation>方向2 Y</translation>
    </message>
    <message>
        <source>Direction2 Z</source>
        <comment>xj3d::LinearPattern</comment>
        <translation>方向2 Z</translation>
    </message>
    <message>
        <source>Count2</source>
        <comment>xj3d::LinearPattern</comment>
        <translation>数量2</translation>
    </message>
    <message>
        <source>Spacing2</source>
        <comment>xj3d::LinearPattern</comment>
        <translation>间隙2</translation>
    </message>
    <message>
        <source>Center Point X</source>
        <comment>xj3d::CircularPattern</comment>
        <translation>中心点 X</translation>
    </message>
    <message>
        <source>Center Point Y</source>
        <comment>xj3d::CircularPattern</comment>
        <translation>中心点 Y</translation>
    </message>
    <message>
        <source>Center Point Z</source>
        <comment>xj3d::CircularPattern</comment>
        <translation>中心点 Z</translation>
    </message>
    <message>
        <source>Axis Direction X</source>
        <comment>xj3d::CircularPattern</comment>
        <translation>轴向 X</translation>
    </message>
    <message>
        <source>Axis Direction Y</source>
        <comment>xj3d::CircularPattern</comment>
        <translation>轴向 Y</translation>
    </message>
    <message>
        <source>Axis Direction Z</source>
        <comment>xj3d::CircularPattern</comment>
        <translation>轴向 Z</translation>
    </message>
    <message>
        <source>TotalAngle</source>
        <comment>xj3d::CircularPattern</comment>
        <translation>总角度</translation>
    </message>
    <message>
        <source>Instance Count</source>
        <comment>xj3d::CircularPattern</comment>
        <translation>实例数量</translation>
    </message>
    <message>
        <source>Is ClockWise</source>
        <comment>xj3d::CircularPattern</comment>
        <translation>顺时针</translation>
    </message>
    <message>
        <source>Position X</source>
        <comment>xj3d::SketchPoint</comment>
        <translation>位置 X</translation>
    </message>
    <message>
        <source>Position Y</source>
        <comment>xj3d::SketchPoint</comment>
        <translation>位置 Y</translation>
    </message>
    <message>
        <source>Is Construction</source>
        <comment>xj3d::SketchCurve</comment>
        <translation>构造线</translation>
    </message>
    <message>
        <source>Start Point X</source>
        <comment>xj3d::SketchLine</comment>
        <translation>起点 X</translation>
    </message>
    <message>
        <source>Start Point Y</source>
        <comment>xj3d::SketchLine</comment>
        <translation>起点 Y</translation>
    </message>
    <message>
        <source>End Point X</source>
        <comment>xj3d::SketchLine</comment>
        <translation>终点 X</translation>
    </message>
    <message>
        <source>End Point Y</source>
        <comment>xj3d::SketchLine</comment>
        <translation>终点 Y</translation>
    </message>
    <message>
        <source>Length</source>
        <comment>xj3d::SketchLine</comment>
        <translation>长度</translation>
    </message>
    <message>
        <source>Angle</source>
        <comment>xj3d::SketchLine</comment>
        <translation>角度</translation>
    </message>
    <message>
        <source>Center Point X</source>
        <comment>xj3d::SketchCircle</comment>
        <translation>圆心 X</translation>
    </message>
    <message>
        <source>Center Point Y</source>
        <comment>xj3d::SketchCircle</comment>
        <translation>圆心 Y</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>xj3d::SketchCircle</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>Diameter</source>
        <comment>xj3d::SketchCircle</comment>
        <translation>直径</translation>
    </message>
    <message>
        <source>Perimeter</source>
        <comment>xj3d::SketchCircle</comment>
        <translation>周长</translation>
    </message>
    <message>
        <source>Area</source>
        <comment>xj3d::SketchCircle</comment>
        <translation>面积</translation>
    </message>
    <message>
        <source>Center Point X</source>
        <comment>xj3d::SketchArc</comment>
        <translation>圆心 X</translation>
    </message>
    <message>
        <source>Center Point Y</source>
        <comment>xj3d::SketchArc</comment>
        <translation>圆心 Y</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>xj3d::SketchArc</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>Start Angle</source>
        <comment>xj3d::SketchArc</comment>
        <translation>起点角度</translation>
    </message>
    <message>
        <source>End Angle</source>
        <comment>xj3d::SketchArc</comment>
        <translation>终点角度</translation>
    </message>
    <message>
        <source>Total Angle</source>
        <comment>xj3d::SketchArc</comment>
        <translation>总角度</translation>
    </message>
    <message>
        <source>Arc Length</source>
        <comment>xj3d::SketchArc</comment>
        <translation>弧长</translation>
    </message>
    <message>
        <source>Center Point X</source>
        <comment>xj3d::SketchEllipse</comment>
        <translation>圆心 X</translation>
    </message>
    <message>
        <source>Center Point Y</source>
        <comment>xj3d::SketchEllipse</comment>
        <translation>圆心 Y</translation>
    </message>
    <message>
        <source>Major Radius</source>
        <comment>xj3d::SketchEllipse</comment>
        <translation>长轴半径</translation>
    </message>
    <message>
        <source>Minor Radius</source>
        <comment>xj3d::SketchEllipse</comment>
        <translation>短轴半径</translation>
    </message>
    <message>
        <source>Radius Ratio</source>
        <comment>xj3d::SketchEllipse</comment>
        <translation>半径比例</translation>
    </message>
    <message>
        <source>Major Axis Angle</source>
        <comment>xj3d::SketchEllipse</comment>
        <translation>长轴角度</translation>
    </message>
    <message>
        <source>Perimeter</source>
        <comment>xj3d::SketchEllipse</comment>
        <translation>周长</translation>
    </message>
    <message>
        <source>Area</source>
        <comment>xj3d::SketchEllipse</comment>
        <translation>面积</translation>
    </message>
    <message>
        <source>Center Point X</source>
        <comment>xj3d::SketchEllipseArc</comment>
        <translation>圆心 X</translation>
    </message>
    <message>
        <source>Center Point Y</source>
        <comment>xj3d::SketchEllipseArc</comment>
        <translation>圆心 Y</translation>
    </message>
    <message>
        <source>Major Radius</source>
        <comment>xj3d::SketchEllipseArc</comment>
        <translation>长轴半径</translation>
    </message>
    <message>
        <source>Minor Radius</source>
        <comment>xj3d::SketchEllipseArc</comment>
        <translation>短轴半径</translation>
    </message>
    <message>
        <source>Radius Ratio</source>
        <comment>xj3d::SketchEllipseArc</comment>
        <translation>半径比例</translation>
    </message>
    <message>
        <source>Major Axis Angle</source>
        <comment>xj3d::SketchEllipseArc</comment>
        <translation>长轴角度</translation>
    </message>
    <message>
        <source>Start Angle</source>
        <comment>xj3d::SketchEllipseArc</comment>
        <translation>起点角度</translation>
    </message>
    <message>
        <source>End Angle</source>
        <comment>xj3d::SketchEllipseArc</comment>
        <translation>终点角度</translation>
    </message>
    <message>
        <source>Perimeter</source>
        <comment>xj3d::SketchEllipseArc</comment>
        <translation>周长</translation>
    </message>
    <message>
        <source>Order</source>
        <comment>xj3d::SketchSpline</comment>
        <translation>阶数</translation>
    </message>
    <message>
        <source>Pitch</source>
        <comment>xj3d::Helix</comment>
        <translation>螺距</translation>
    </message>
    <message>
        <source>Turns</source>
        <comment>xj3d::Helix</comment>
        <translation>圈数</translation>
    </message>
    <message>
        <source>Start Angle</source>
        <comment>xj3d::Helix</comment>
        <translation>起始角度</translation>
    </message>
    <message>
        <source>ClockWise</source>
        <comment>xj3d::Helix</comment>
        <translation>顺时针</translation>
    </message>
    <message>
        <source>Reversed</source>
        <comment>xj3d::Helix</comment>
        <translation>反向</translation>
    </message>
</context>
<context>
    <name>PropertyEditorWidget</name>
    <message>
        <source>Origin </source>
        <translation>原点 </translation>
    </message>
    <message>
        <source>Z Axis </source>
        <translation>Z 轴 </translation>
    </message>
    <message>
        <source>X Axis </source>
        <translation>X 轴 </translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Modify successfully.</source>
        <translation>修改成功。</translation>
    </message>
    <message>
        <source>Modify failed!</source>
        <translation>修改失败！</translation>
    </message>
    <message>
        <source>Invalid input.</source>
        <translation>无效的输入。</translation>
    </message>
    <message>
        <source>Invalid Normal data.</source>
        <translation>无效的法向数据。</translation>
    </message>
    <message>
        <source>Invalid X Axis data.</source>
        <translation>无效的X轴数据。</translation>
    </message>
    <message>
        <source>Position </source>
        <translation>位置 </translation>
    </message>
    <message>
        <source>Rotation </source>
        <translation>旋转 </translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Orvex</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>Orvex could not start: the application framework failed to initialise.</source>
        <translation>Orvex 无法启动：应用程序框架初始化失败。</translation>
    </message>
</context>
<context>
    <name>CopyPasteUtil</name>
    <message>
        <source>Copy error.</source>
        <translation>复制错误。</translation>
    </message>
    <message>
        <source>The elements does not support copying.</source>
        <translation>所选元素不支持复制。</translation>
    </message>
    <message>
        <source>Paste error.</source>
        <translation>粘贴错误。</translation>
    </message>
</context>
<context>
    <name>Extend</name>
    <message>
        <source>Select sketch entities to extend.</source>
        <translation>选择要延伸的草图实体。</translation>
    </message>
</context>
<context>
    <name>Trim</name>
    <message>
        <source>Select sketch entities to trim.</source>
        <translation>选择要修剪的草图实体。</translation>
    </message>
</context>
<context>
    <name>SelectGuiCmd</name>
    <message>
        <source>Select elements. Pick individual items or use window selection.</source>
        <translation>选择元素。逐个拾取或使用窗口选择。</translation>
    </message>
    <message>
        <source>Specify the insertion point; you can directly input the coordinate values.</source>
        <translation>指定插入点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Insertion point</source>
        <translation>插入点</translation>
    </message>
</context>
<context>
    <name>GuiCommand</name>
    <message>
        <source>&quot;%1&quot; is not accepted in the typed input.</source>
        <translation>输入框不接受“%1”。</translation>
    </message>
    <message>
        <source>This key is not accepted in the typed input.</source>
        <translation>输入框不接受此按键。</translation>
    </message>
</context>
<context>
    <name>ChamferDialog</name>
    <message>
        <source>Chamfer</source>
        <translation>倒角</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please enter a number that is greater than or equal to 0.001 and less than or equal to 1000000.</source>
        <translation>请输入一个大于或等于0.001且小于或等于1000000的数字。</translation>
    </message>
</context>
<context>
    <name>FilletDialog</name>
    <message>
        <source>Fillet</source>
        <translation>圆角</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please enter a number that is greater than or equal to 0.001 and less than or equal to 1000000.</source>
        <translation>请输入一个大于或等于0.001且小于或等于1000000的数字。</translation>
    </message>
</context>
<context>
    <name>DoubleValueInputDialog</name>
    <message>
        <source>Ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please enter a number that is greater than or equal to </source>
        <translation>请输入一个大于或等于</translation>
    </message>
    <message>
        <source> and less than or equal to </source>
        <translation>且小于或等于</translation>
    </message>
    <message>
        <source>.</source>
        <translation>的数值。</translation>
    </message>
</context>
<context>
    <name>HelixDialog</name>
    <message>
        <source>Helix</source>
        <translation>螺旋线</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>螺距</translation>
    </message>
    <message>
        <source>Turns</source>
        <translation>圈数</translation>
    </message>
    <message>
        <source>Start Angle</source>
        <translation>起始角度</translation>
    </message>
    <message>
        <source>Handedness</source>
        <translation>旋向</translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation>顺时针</translation>
    </message>
    <message>
        <source>Counter-Clockwise</source>
        <translation>逆时针</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>LinearPatternDialog</name>
    <message>
        <source>Linear Pattern</source>
        <translation>线性阵列</translation>
    </message>
    <message>
        <source>Direction 1</source>
        <translation>方向1</translation>
    </message>
    <message>
        <source>Direction 2</source>
        <translation>方向2</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>实例数量</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>实例间隙</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>At least one of the count in Direction 1 and Direction 2 must be greater than 1.</source>
        <translation>方向1和方向2上的数量必须至少有一个大于1。</translation>
    </message>
</context>
<context>
    <name>EquationDrivenSplineDialog</name>
    <message>
        <source>Equation Driven Spline</source>
        <translation>方程式驱动的样条曲线</translation>
    </message>
    <message>
        <source>Equation</source>
        <translation>方程式</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Sample Points</source>
        <translation>采样点</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Expression is empty.</source>
        <translation>表达式为空。</translation>
    </message>
    <message>
        <source>Parameter values cannot be equal.</source>
        <translation>参数值不能相等。</translation>
    </message>
    <message>
        <source>The expression has no finite value at t = %1.</source>
        <translation>表达式在 t = %1 处的值不是有限数。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SketchTextDialog</name>
    <message>
        <source>Sketch Text</source>
        <translation>草图文字</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Horz Spacing</source>
        <translation>间距</translation>
    </message>
    <message>
        <source>Font...</source>
        <translation>字体...</translation>
    </message>
    <message>
        <source>Select Font</source>
        <translation>选择字体</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Text is empty!</source>
        <translation>空文本！</translation>
    </message>
    <message>
        <source>Font file not found!</source>
        <translation>未找到字体文件！</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>加粗</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>倾斜</translation>
    </message>
    <message>
        <source>Microsoft YaHei</source>
        <translation>微软雅黑</translation>
    </message>
    <message>
        <source>Noto Sans SC</source>
        <translation>思源黑体</translation>
    </message>
    <message>
        <source>SimHei</source>
        <translation>黑体</translation>
    </message>
    <message>
        <source>SimSun</source>
        <translation>宋体</translation>
    </message>
</context>
<context>
    <name>SketchPolarArrayDialog</name>
    <message>
        <source>Sketch Polar Array</source>
        <translation>环形阵列</translation>
    </message>
    <message>
        <source>Total Angle</source>
        <translation>总角度</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>项目数</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>旋转方向</translation>
    </message>
    <message>
        <source>CCW</source>
        <translation>逆时针</translation>
    </message>
    <message>
        <source>CW</source>
        <translation>顺时针</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SketchPolygonDialog</name>
    <message>
        <source>Sketch Polygon</source>
        <translation>绘制正多边形</translation>
    </message>
    <message>
        <source>Sides</source>
        <translation>边数</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Inscribed polygon</source>
        <translation>内接多边形</translation>
    </message>
    <message>
        <source>Circumscribed polygon</source>
        <translation>外接多边形</translation>
    </message>
    <message>
        <source>Number of sides must be an integer between 3 and 100.</source>
        <translation>需要 3 和 100 之间的整数。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>SketchRectArrayDialog</name>
    <message>
        <source>Sketch Rectangular Array</source>
        <translation>矩形阵列</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>列数</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>行数</translation>
    </message>
    <message>
        <source>The number of rows and columns in a rectangular array must be non-zero.</source>
        <translation>矩形阵列的行数和列数不能为0。</translation>
    </message>
    <message>
        <source>The number of rows and columns in a rectangular array cannot both be 1 at the same time.</source>
        <translation>矩形阵列的行数和列数不能同时为1。</translation>
    </message>
    <message>
        <source>The number of elements in a rectangular array must be less than or equal to 10,000.</source>
        <translation>矩形阵列中的元素个数必须小于等于10000。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>SketchDrawPoint</name>
    <message>
        <source>Specify the position of the point; you can directly input the coordinate values.</source>
        <translation>指定点的位置；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>SketchDrawLineTangent</name>
    <message>
        <source>Select the start position on a circle or arc.</source>
        <translation>在圆或圆弧上选择起始位置。</translation>
    </message>
    <message>
        <source>Select the end position on a circle or arc.</source>
        <translation>在圆或圆弧上选择终止位置。</translation>
    </message>
</context>
<context>
    <name>SketchDrawCircle</name>
    <message>
        <source>Specify the center point; you can directly input the coordinate values.</source>
        <translation>指定圆心；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center point</source>
        <translation>圆心</translation>
    </message>
    <message>
        <source>Specify the radius; you can directly input the value.</source>
        <translation>指定半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Specify the first point on circle; you can directly input the coordinate values.</source>
        <translation>指定圆上的第一点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>The First Point</source>
        <translation>第一点</translation>
    </message>
    <message>
        <source>Specify the second point on circle; you can directly input the coordinate values.</source>
        <translation>指定圆上的第二点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>The Second Point</source>
        <translation>第二点</translation>
    </message>
    <message>
        <source>Specify the third point on circle; you can directly input the coordinate values.</source>
        <translation>指定圆上的第三点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>The Third Point</source>
        <translation>第三点</translation>
    </message>
</context>
<context>
    <name>SketchDrawArc</name>
    <message>
        <source>Specify the center point; you can directly input the coordinate values.</source>
        <translation>指定圆心；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center point</source>
        <translation>圆心</translation>
    </message>
    <message>
        <source>Specify the start point; you can directly input the values.</source>
        <translation>指定起点；可直接输入数值。</translation>
    </message>
    <message>
        <source>Radius &amp; Angle</source>
        <translation>半径和角度</translation>
    </message>
    <message>
        <source>Specify the total angle; you can directly input the value.</source>
        <translation>指定总角度；可直接输入数值。</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Specify the first end point on arc; you can directly input the coordinate values.</source>
        <translation>指定圆弧的第一个端点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>The First End Point</source>
        <translation>第一个端点</translation>
    </message>
    <message>
        <source>Specify the second end point on arc; you can directly input the coordinate values.</source>
        <translation>指定圆弧的第二个端点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>The Second End Point</source>
        <translation>第二个端点</translation>
    </message>
    <message>
        <source>Specify the third point on arc; you can directly input the coordinate values.</source>
        <translation>指定圆弧上的第三点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>The Third Point</source>
        <translation>第三点</translation>
    </message>
</context>
<context>
    <name>SketchDrawEllipse</name>
    <message>
        <source>Specify the center point; you can directly input the coordinate values.</source>
        <translation>指定中心点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center point</source>
        <translation>中心点</translation>
    </message>
    <message>
        <source>Specify the axis vector; you can directly input the values.</source>
        <translation>指定轴向量；可直接输入数值。</translation>
    </message>
    <message>
        <source>Axis vector</source>
        <translation>轴向量</translation>
    </message>
    <message>
        <source>Specify the other radius; you can directly input the value.</source>
        <translation>指定另一半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
</context>
<context>
    <name>SketchDrawEllipseArc</name>
    <message>
        <source>Specify the center point; you can directly input the coordinate values.</source>
        <translation>指定中心点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center point</source>
        <translation>中心点</translation>
    </message>
    <message>
        <source>Specify the axis vector; you can directly input the values.</source>
        <translation>指定轴向量；可直接输入数值。</translation>
    </message>
    <message>
        <source>Axis vector</source>
        <translation>轴向量</translation>
    </message>
    <message>
        <source>Specify the other radius; you can directly input the value.</source>
        <translation>指定另一半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Specify the start angle; you can directly input the value.</source>
        <translation>指定起始角度；可直接输入数值。</translation>
    </message>
    <message>
        <source>Start Angle</source>
        <translation>起始角度</translation>
    </message>
    <message>
        <source>Specify the end angle; you can directly input the value.</source>
        <translation>指定终止角度；可直接输入数值。</translation>
    </message>
    <message>
        <source>End Angle</source>
        <translation>终止角度</translation>
    </message>
</context>
<context>
    <name>SketchDrawSplineGuiCmd</name>
    <message>
        <source>Specify the start point; you can directly input the coordinate values.</source>
        <translation>指定起点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Start Point</source>
        <translation>起点</translation>
    </message>
    <message>
        <source>Specify the next point; you can directly input the coordinate values.</source>
        <translation>指定下一点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Next Point</source>
        <translation>下一点</translation>
    </message>
</context>
<context>
    <name>SketchDrawPolygon</name>
    <message>
        <source>Specify the center point of the regular polygon; you can directly input the coordinate values.</source>
        <translation>指定正多边形的中心点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center point</source>
        <translation>中心点</translation>
    </message>
    <message>
        <source>Specify the radius of the circumscribed circle; you can directly input the value.</source>
        <translation>指定外接圆半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
</context>
<context>
    <name>SketchTextCommand</name>
    <message>
        <source>Specify the start text position; you can directly input the coordinate values.</source>
        <translation>指定文字起始位置；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Font file not found!</source>
        <translation>未找到字体文件！</translation>
    </message>
    <message>
        <source>Create text profile failed!</source>
        <translation>创建文字轮廓失败！</translation>
    </message>
</context>
<context>
    <name>SketchFillet</name>
    <message>
        <source>Fillet</source>
        <translation>圆角</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Select the first sketch curve.</source>
        <translation>选择第一条草图曲线。</translation>
    </message>
    <message>
        <source>Select the second sketch curve.</source>
        <translation>选择第二条草图曲线。</translation>
    </message>
    <message>
        <source>Fillet Radius</source>
        <translation>圆角半径</translation>
    </message>
</context>
<context>
    <name>SketchChamfer</name>
    <message>
        <source>Chamfer</source>
        <translation>倒角</translation>
    </message>
    <message>
        <source>Distance1</source>
        <translation>距离1</translation>
    </message>
    <message>
        <source>Distance2</source>
        <translation>距离2</translation>
    </message>
    <message>
        <source>Select the first sketch line.</source>
        <translation>选择第一条草图直线。</translation>
    </message>
    <message>
        <source>Select the second sketch line.</source>
        <translation>选择第二条草图直线。</translation>
    </message>
    <message>
        <source>Chamfer D1,D2</source>
        <translation>倒角 D1,D2</translation>
    </message>
</context>
<context>
    <name>SketchOffset</name>
    <message>
        <source>Select the sketch curve to offset.</source>
        <translation>选择要偏移的草图曲线。</translation>
    </message>
    <message>
        <source>Offset Distance</source>
        <translation>偏移距离</translation>
    </message>
    <message>
        <source>Specify through point or input offset distance.</source>
        <translation>指定通过点或输入偏移距离。</translation>
    </message>
</context>
<context>
    <name>SketchPolarArray</name>
    <message>
        <source>Select elements to perform polar array; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择要进行圆周阵列的元素；按回车键或空格键确认；按 Esc 键取消。</translation>
    </message>
    <message>
        <source>Specify the center point of polar array; you can directly input the coordinate values.</source>
        <translation>指定圆周阵列的中心点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中心</translation>
    </message>
    <message>
        <source>Sketch Polar Array</source>
        <translation>草图圆周阵列</translation>
    </message>
    <message>
        <source>The angle between items is too small!</source>
        <translation>阵列项之间的角度太小！</translation>
    </message>
</context>
<context>
    <name>SketchRectArray</name>
    <message>
        <source>Select elements to perform rectangular array; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择要进行矩形阵列的元素；按回车键或空格键确认；按 Esc 键取消。</translation>
    </message>
    <message>
        <source>Specify the start point of column spacing or input the column spacing.</source>
        <translation>指定列间距的起点或输入列间距。</translation>
    </message>
    <message>
        <source>Specify the end point of column spacing or input the column spacing.</source>
        <translation>指定列间距的终点或输入列间距。</translation>
    </message>
    <message>
        <source>Specify the start point of row spacing or input the row spacing.</source>
        <translation>指定行间距的起点或输入行间距。</translation>
    </message>
    <message>
        <source>Specify the end point of row spacing or input the row spacing.</source>
        <translation>指定行间距的终点或输入行间距。</translation>
    </message>
    <message>
        <source>Column Spacing</source>
        <translation>列间距</translation>
    </message>
    <message>
        <source>Row Spacing</source>
        <translation>行间距</translation>
    </message>
</context>
<context>
    <name>SketchRelocateCsysGuiCmd</name>
    <message>
        <source>Specify the origin point.</source>
        <translation>指定原点。</translation>
    </message>
    <message>
        <source>Origin</source>
        <translation>原点</translation>
    </message>
    <message>
        <source>Specify the X axis.</source>
        <translation>指定 X 轴。</translation>
    </message>
    <message>
        <source>X Axis</source>
        <translation>X 轴</translation>
    </message>
</context>
<context>
    <name>RevolveGuiCmd</name>
    <message>
        <source>Select the sketch to revolve.</source>
        <translation>选择要旋转的草图。</translation>
    </message>
    <message>
        <source>Select the solid to cut.</source>
        <translation>选择要切除的实体。</translation>
    </message>
</context>
<context>
    <name>Sweep</name>
    <message>
        <source>Select the path sketch.</source>
        <translation>选择路径草图。</translation>
    </message>
    <message>
        <source>Select the profile sketch.</source>
        <translation>选择轮廓草图。</translation>
    </message>
</context>
<context>
    <name>SweepGuiCmd</name>
    <message>
        <source>Select the solid to cut.</source>
        <translation>选择要切除的实体。</translation>
    </message>
</context>
<context>
    <name>LoftGuiCmd</name>
    <message>
        <source>Select at least two profiles. Press Enter or Spacebar to confirm. Press Esc to cancel.</source>
        <translation>选择至少两个轮廓。按 Enter 或空格键确认，按 Esc 取消。</translation>
    </message>
    <message>
        <source>Select the solid to cut.</source>
        <translation>选择要切除的实体。</translation>
    </message>
</context>
<context>
    <name>HelixGuiCmd</name>
    <message>
        <source>Select a sketch that contains a single circle.</source>
        <translation>选择只含一个圆的草图。</translation>
    </message>
    <message>
        <source>Input helix data.</source>
        <translation>输入螺旋线数据。</translation>
    </message>
</context>
<context>
    <name>BooleanGuiCmd</name>
    <message>
        <source>Select the target solid.</source>
        <translation>选择目标实体。</translation>
    </message>
    <message>
        <source>Select one or more tool solids; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择一个或多个工具实体；按 Enter 或空格键确认；按 Esc 取消。</translation>
    </message>
</context>
<context>
    <name>MergeGuiCmd</name>
    <message>
        <source>Select the host solid.</source>
        <translation>选择主体实体。</translation>
    </message>
    <message>
        <source>Select one or more solids to merge; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择一个或多个要合并的实体；按 Enter 或空格键确认；按 Esc 取消。</translation>
    </message>
</context>
<context>
    <name>DatumPlnCmd</name>
    <message>
        <source>Select datum plane or solid plane surface.</source>
        <translation>选择基准面或实体平面。</translation>
    </message>
    <message>
        <source>Select solid edge or solid face or datum plane to determine the rotation axis.</source>
        <translation>选择实体边、实体面或基准面以确定旋转轴。</translation>
    </message>
    <message>
        <source>Select solid edge or solid face or datum plane to determine the X axis.</source>
        <translation>选择实体边、实体面或基准面以确定 X 轴。</translation>
    </message>
    <message>
        <source>Specify the rotation angle.</source>
        <translation>指定旋转角度。</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Specify through point or directly input the distance value.</source>
        <translation>指定通过点或直接输入距离值。</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Select solid edge or sketch curve.</source>
        <translation>选择实体边或草图曲线。</translation>
    </message>
    <message>
        <source>Select solid cylindrical face.</source>
        <translation>选择实体圆柱面。</translation>
    </message>
    <message>
        <source>Specify rotation angle.</source>
        <translation>指定旋转角度。</translation>
    </message>
    <message>
        <source>Specify the first point.</source>
        <translation>指定第一点。</translation>
    </message>
    <message>
        <source>The First Point</source>
        <translation>第一点</translation>
    </message>
    <message>
        <source>Specify the second point.</source>
        <translation>指定第二点。</translation>
    </message>
    <message>
        <source>The Second Point</source>
        <translation>第二点</translation>
    </message>
    <message>
        <source>Specify the third point.</source>
        <translation>指定第三点。</translation>
    </message>
    <message>
        <source>The Third Point</source>
        <translation>第三点</translation>
    </message>
    <message>
        <source>The three points are collinear and cannot define a unique plane.</source>
        <translation>三点共线，无法确定唯一平面。</translation>
    </message>
</context>
<context>
    <name>ChamferGuiCmd</name>
    <message>
        <source>Select edges or faces; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择边或面；按 Enter 或空格键确认；按 Esc 取消。</translation>
    </message>
    <message>
        <source>Input chamfer distance.</source>
        <translation>输入倒角距离。</translation>
    </message>
</context>
<context>
    <name>FilletGuiCmd</name>
    <message>
        <source>Select edges or faces; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择边或面；按 Enter 或空格键确认；按 Esc 取消。</translation>
    </message>
    <message>
        <source>Input fillet radius.</source>
        <translation>输入圆角半径。</translation>
    </message>
</context>
<context>
    <name>ShellGuiCmd</name>
    <message>
        <source>Select solid faces to remove; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择要移除的实体面；按 Enter 或空格键确认；按 Esc 取消。</translation>
    </message>
    <message>
        <source>Input shell thickness.</source>
        <translation>输入抽壳厚度。</translation>
    </message>
    <message>
        <source>Shell</source>
        <translation>抽壳</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>厚度</translation>
    </message>
</context>
<context>
    <name>DraftGuiCmd</name>
    <message>
        <source>Select faces to draft. Press Enter or Spacebar to confirm. Press Esc to cancel.</source>
        <translation>选择要拔模的面。按 Enter 或空格键确认。按 Esc 取消。</translation>
    </message>
    <message>
        <source>Select neutral face.</source>
        <translation>选择中性面。</translation>
    </message>
    <message>
        <source>Input draft angle.</source>
        <translation>输入拔模角度。</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>拔模</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
</context>
<context>
    <name>MakePrimitiveGuiCmd</name>
    <message>
        <source>Select datum plane or solid surface as working plane.</source>
        <translation>选择基准面或实体表面作为工作平面。</translation>
    </message>
</context>
<context>
    <name>MakePrimitiveGuiCmdMenu</name>
    <message>
        <source>View Normal To Working Plane</source>
        <translation>正视于工作平面</translation>
    </message>
</context>
<context>
    <name>MakeBoxGuiCmd</name>
    <message>
        <source>Specify the starting point; you can directly input the coordinate values.</source>
        <translation>指定起点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Start point</source>
        <translation>起点</translation>
    </message>
    <message>
        <source>Specify length and width; you can directly input the values.</source>
        <translation>指定长度和宽度；可直接输入数值。</translation>
    </message>
    <message>
        <source>Length &amp; Width</source>
        <translation>长度和宽度</translation>
    </message>
    <message>
        <source>Specify the height; you can directly input the value.</source>
        <translation>指定高度；可直接输入数值。</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
</context>
<context>
    <name>MakeCylinderGuiCmd</name>
    <message>
        <source>Specify the bottom center point; you can directly input the coordinate values.</source>
        <translation>指定底面中心点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中心</translation>
    </message>
    <message>
        <source>Specify the radius; you can directly input the value.</source>
        <translation>指定半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Specify the height; you can directly input the value.</source>
        <translation>指定高度；可直接输入数值。</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
</context>
<context>
    <name>MakeConeGuiCmd</name>
    <message>
        <source>Specify the bottom center point; you can directly input the coordinate values.</source>
        <translation>指定底面中心点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中心</translation>
    </message>
    <message>
        <source>Specify the bottom radius; you can directly input the value.</source>
        <translation>指定底面半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Specify the height; you can directly input the value.</source>
        <translation>指定高度；可直接输入数值。</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
</context>
<context>
    <name>MakeSphereGuiCmd</name>
    <message>
        <source>Specify the center point; you can directly input the coordinate values.</source>
        <translation>指定中心点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中心</translation>
    </message>
    <message>
        <source>Specify the radius; you can directly input the value.</source>
        <translation>指定半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
</context>
<context>
    <name>MakeTorusGuiCmd</name>
    <message>
        <source>Specify the center point; you can directly input the coordinate values.</source>
        <translation>指定中心点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中心</translation>
    </message>
    <message>
        <source>Specify the major radius; you can directly input the value.</source>
        <translation>指定大半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Major radius</source>
        <translation>大半径</translation>
    </message>
    <message>
        <source>Specify the minor radius; you can directly input the value.</source>
        <translation>指定小半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Minor radius</source>
        <translation>小半径</translation>
    </message>
</context>
<context>
    <name>MakeTubeGuiCmd</name>
    <message>
        <source>Specify the bottom center point; you can directly input the coordinate values.</source>
        <translation>指定底面中心点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中心</translation>
    </message>
    <message>
        <source>Specify the outer radius; you can directly input the value.</source>
        <translation>指定外半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Outer radius</source>
        <translation>外半径</translation>
    </message>
    <message>
        <source>Specify the inner radius; you can directly input the value.</source>
        <translation>指定内半径；可直接输入数值。</translation>
    </message>
    <message>
        <source>Inner radius</source>
        <translation>内半径</translation>
    </message>
    <message>
        <source>Specify the height; you can directly input the value.</source>
        <translation>指定高度；可直接输入数值。</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
</context>
<context>
    <name>CircularPatternGuiCmd</name>
    <message>
        <source>Select the solid feature to pattern.</source>
        <translation>选择要阵列的实体特征。</translation>
    </message>
    <message>
        <source>Select solid cylindrical face.</source>
        <translation>选择实体圆柱面。</translation>
    </message>
    <message>
        <source>Circular Pattern</source>
        <translation>圆周阵列</translation>
    </message>
</context>
<context>
    <name>LinearPatternGuiCmd</name>
    <message>
        <source>Select the solid feature to pattern.</source>
        <translation>选择要阵列的实体特征。</translation>
    </message>
    <message>
        <source>Select datum plane as working plane to determine the direction of the linear pattern.</source>
        <translation>选择基准面作为工作平面以确定线性阵列的方向。</translation>
    </message>
    <message>
        <source>Input pattern data.</source>
        <translation>输入阵列数据。</translation>
    </message>
    <message>
        <source>The number of instances in a linear pattern must be less than or equal to 10,000.</source>
        <translation>线性阵列中的实例个数必须小于等于10000。</translation>
    </message>
</context>
<context>
    <name>CopyGuiCmd</name>
    <message>
        <source>Select elements to copy; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择要复制的元素；按 Enter 或空格键确认；按 Esc 取消。</translation>
    </message>
    <message>
        <source>Specify the base point; you can directly input the coordinate values.</source>
        <translation>指定基点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Base Point</source>
        <translation>基点</translation>
    </message>
    <message>
        <source>Specify the move vector; you can directly input the values.</source>
        <translation>指定移动向量；可直接输入数值。</translation>
    </message>
    <message>
        <source>Move Vector</source>
        <translation>移动向量</translation>
    </message>
</context>
<context>
    <name>MoveGuiCmd</name>
    <message>
        <source>Select elements to move; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择要移动的元素；按 Enter 或空格键确认；按 Esc 取消。</translation>
    </message>
    <message>
        <source>Select datum plane as working plane.</source>
        <translation>选择基准面作为工作平面。</translation>
    </message>
    <message>
        <source>Specify the base point; you can directly input the coordinate values.</source>
        <translation>指定基点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Base Point</source>
        <translation>基点</translation>
    </message>
    <message>
        <source>Specify the move vector; you can directly input the values.</source>
        <translation>指定移动向量；可直接输入数值。</translation>
    </message>
    <message>
        <source>Move Vector</source>
        <translation>移动向量</translation>
    </message>
</context>
<context>
    <name>RotateGuiCmd</name>
    <message>
        <source>Select elements to rotate; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择要旋转的元素；按 Enter 或空格键确认；按 Esc 取消。</translation>
    </message>
    <message>
        <source>Select datum plane as working plane.</source>
        <translation>选择基准面作为工作平面。</translation>
    </message>
    <message>
        <source>Specify the baseline start point; you can directly input the coordinate values.</source>
        <translation>指定基线起点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Baseline start point</source>
        <translation>基线起点</translation>
    </message>
    <message>
        <source>Specify the baseline end point; you can directly input the coordinate values.</source>
        <translation>指定基线终点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Baseline end point</source>
        <translation>基线终点</translation>
    </message>
    <message>
        <source>Specify the rotation angle; you can directly input the value.</source>
        <translation>指定旋转角度；可直接输入数值。</translation>
    </message>
    <message>
        <source>Rotation angle</source>
        <translation>旋转角度</translation>
    </message>
</context>
<context>
    <name>MirrorGuiCmd</name>
    <message>
        <source>Select the solids to mirror. Press Enter or Spacebar to confirm. Press Esc to cancel.</source>
        <translation>选择要镜像的实体。按 Enter 或空格键确认，按 Esc 取消。</translation>
    </message>
    <message>
        <source>Select datum plane as mirror plane.</source>
        <translation>选择基准面作为镜像平面。</translation>
    </message>
</context>
<context>
    <name>Mirror</name>
    <message>
        <source>Select elements to mirror; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择要镜像的元素；按 Enter 或空格键确认；按 Esc 取消。</translation>
    </message>
    <message>
        <source>Select elements</source>
        <translation>选择元素</translation>
    </message>
    <message>
        <source>Specify the start point; you can directly input the coordinate values.</source>
        <translation>指定起点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Start point</source>
        <translation>起点</translation>
    </message>
    <message>
        <source>Specify the end point; you can directly input the coordinate values.</source>
        <translation>指定终点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>End point</source>
        <translation>终点</translation>
    </message>
</context>
<context>
    <name>Scale</name>
    <message>
        <source>Select elements to scale; press Enter or Spacebar to confirm; press Esc to cancel.</source>
        <translation>选择要缩放的元素；按 Enter 或空格键确认；按 Esc 取消。</translation>
    </message>
    <message>
        <source>Specify the base point; you can directly input the coordinate values.</source>
        <translation>指定基点；可直接输入坐标值。</translation>
    </message>
    <message>
        <source>Base point</source>
        <translation>基点</translation>
    </message>
    <message>
        <source>Specify the scale ratio.</source>
        <translation>指定缩放比例。</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
</context>
<context>
    <name>MeasureDistanceGuiCmd</name>
    <message>
        <source>Specify the start point.</source>
        <translation>指定起点。</translation>
    </message>
    <message>
        <source>Specify the end point.</source>
        <translation>指定终点。</translation>
    </message>
</context>
<context>
    <name>ShapeReadWait</name>
    <message>
        <source>Reading %1... press Esc to stop.</source>
        <translation>正在读取 %1…… 按 Esc 键停止。</translation>
    </message>
    <message>
        <source>Reading a file... press Esc to stop.</source>
        <translation>正在读取文件…… 按 Esc 键停止。</translation>
    </message>
</context>
</TS>
