<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>edit</name>
    <message>
        <source>Add hotspot</source>
        <translation>添加点读区</translation>
    </message>
    <message>
        <source>Resize hotspot</source>
        <translation>调整点读区大小</translation>
    </message>
    <message>
        <source>Move hotspot</source>
        <translation>移动点读区</translation>
    </message>
    <message>
        <source>Edit text</source>
        <translation>修改文字</translation>
    </message>
    <message>
        <source>Delete hotspot</source>
        <translation>删除点读区</translation>
    </message>
    <message>
        <source>Change order</source>
        <translation>调整顺序</translation>
    </message>
    <message>
        <source>Renumber in reading order</source>
        <translation>按阅读顺序重新编号</translation>
    </message>
    <message>
        <source>Record sound</source>
        <translation>录音</translation>
    </message>
    <message>
        <source>Speak it</source>
        <translation>朗读</translation>
    </message>
    <message>
        <source>Recover unsaved edits</source>
        <translation>恢复未保存的修改</translation>
    </message>
    <message>
        <source>Sounds from a page recording</source>
        <translation>用页面录音生成声音</translation>
    </message>
</context>
<context>
    <name>help</name>
    <message>
        <source>en</source>
        <comment>the language code of the manual shown by Help &gt; Contents</comment>
        <translation>zh_CN</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Norvel Studio</source>
        <translation>Norvel 课本工作室</translation>
    </message>
    <message>
        <source>Correct the hotspots and sounds of a Norvel book.</source>
        <translation>修改 Norvel 课本的点读区和声音。</translation>
    </message>
    <message>
        <source>Write a picture of the window with the book&apos;s first hotspot selected to FILE, then end.</source>
        <translation>选中课本的第一个点读区，把窗口截图写入 FILE，然后退出。</translation>
    </message>
    <message>
        <source>A folder holding BK/, or BK/ itself.</source>
        <translation>含有 BK/ 的文件夹，或 BK/ 本身。</translation>
    </message>
</context>
<context>
    <name>norvel::studio::BookMaking</name>
    <message>
        <source>A book is being made already.</source>
        <translation>已经在制作一本课本。</translation>
    </message>
    <message>
        <source>Choose the book&apos;s pages first.</source>
        <translation>请先选择课本的页面。</translation>
    </message>
    <message>
        <source>Choose a folder that holds no book yet.</source>
        <translation>请选择一个还没有课本的文件夹。</translation>
    </message>
    <message>
        <source>The book maker (norvel-pack) is not installed.</source>
        <translation>没有安装课本制作工具（norvel-pack）。</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>无法创建文件夹 %1。</translation>
    </message>
    <message>
        <source>Cancelled: nothing was written.</source>
        <translation>已取消：没有写入任何内容。</translation>
    </message>
    <message>
        <source>The book could not be made: %1</source>
        <translation>无法制作课本：%1</translation>
    </message>
</context>
<context>
    <name>norvel::studio::HelpWindow</name>
    <message>
        <source>Norvel Studio Help</source>
        <translation>Norvel 课本工作室帮助</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
</context>
<context>
    <name>norvel::studio::MakeDialog</name>
    <message>
        <source>Make a Book from Pages</source>
        <translation>用页面制作课本</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>Add &amp;Pages…</source>
        <translation>添加页面(&amp;P)…</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>清空(&amp;L)</translation>
    </message>
    <message>
        <source>The book&apos;s pages, from page 2</source>
        <translation>课本的页面（从第 2 页开始）</translation>
    </message>
    <message>
        <source>Pages (*.jpg *.jpeg *.png *.tif *.tiff *.pdf)</source>
        <translation>页面 (*.jpg *.jpeg *.png *.tif *.tiff *.pdf)</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>页面：</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>选择…</translation>
    </message>
    <message>
        <source>Recordings (optional):</source>
        <translation>录音（可选）：</translation>
    </message>
    <message>
        <source>The page recordings</source>
        <translation>页面录音</translation>
    </message>
    <message>
        <source>Videos (optional):</source>
        <translation>视频（可选）：</translation>
    </message>
    <message>
        <source>The unit videos</source>
        <translation>单元视频</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message>
        <source>Chinese and English</source>
        <translation>中文和英语</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>语言：</translation>
    </message>
    <message>
        <source>New book folder:</source>
        <translation>新课本文件夹：</translation>
    </message>
    <message>
        <source>The new book&apos;s folder</source>
        <translation>新课本的文件夹</translation>
    </message>
    <message>
        <source>Spread %v of %m</source>
        <translation>第 %v 个跨页，共 %m 个</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>&amp;Make</source>
        <translation>制作(&amp;M)</translation>
    </message>
    <message>
        <source>Reading the pages and making the sounds; this takes a while.</source>
        <translation>正在识别页面并生成声音，需要一些时间。</translation>
    </message>
</context>
<context>
    <name>norvel::studio::RecordingDialog</name>
    <message>
        <source>Sounds from a Page Recording</source>
        <translation>用页面录音生成声音</translation>
    </message>
    <message>
        <source>Each shaded part is one sentence, numbered as the hotspots are. Drag its green and red markers; click a part to hear it.</source>
        <translation>每个着色部分是一个句子，编号与点读区相同。拖动绿色和红色标记；点击一个部分可以试听。</translation>
    </message>
    <message>
        <source>&amp;Align Again</source>
        <translation>重新对齐(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Use These Sounds</source>
        <translation>使用这些声音(&amp;U)</translation>
    </message>
    <message>
        <source>Matching the recording with the sentences…</source>
        <translation>正在把录音与句子对齐…</translation>
    </message>
    <message>
        <source>The recording cannot be cut into the sentences: %1.</source>
        <translation>无法把录音切分成句子：%1。</translation>
    </message>
    <message>
        <source>The sound cannot be played: %1</source>
        <translation>无法播放声音：%1</translation>
    </message>
    <message>
        <source>Sentences found in the recording: %1.</source>
        <translation>在录音中找到的句子：%1 个。</translation>
    </message>
</context>
<context>
    <name>norvel::studio::RecordingView</name>
    <message>
        <source>Recording</source>
        <translation>录音</translation>
    </message>
</context>
<context>
    <name>norvel::studio::SoundPanel</name>
    <message>
        <source>Level</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>播放(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Record</source>
        <translation>录音(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Keep Take</source>
        <translation>保留录音(&amp;K)</translation>
    </message>
    <message>
        <source>D&amp;iscard Take</source>
        <translation>放弃录音(&amp;I)</translation>
    </message>
    <message>
        <source>S&amp;peak It</source>
        <translation>电脑朗读(&amp;P)</translation>
    </message>
    <message>
        <source>Recording in %1…</source>
        <translation>%1 秒后开始录音…</translation>
    </message>
    <message>
        <source>The microphone cannot be used: %1</source>
        <translation>无法使用麦克风：%1</translation>
    </message>
    <message>
        <source>Recording… press Stop when the sentence is read.</source>
        <translation>正在录音…读完句子后请按“停止”。</translation>
    </message>
    <message>
        <source>This sound is in a form the studio cannot show; it plays in the viewer.</source>
        <translation>工作室无法显示这种格式的声音，但在点读程序中可以播放。</translation>
    </message>
    <message>
        <source>This hotspot has no sound: record one or let the computer speak it.</source>
        <translation>这个点读区没有声音：请录音，或让电脑朗读。</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>停止(&amp;S)</translation>
    </message>
    <message>
        <source>The sound cannot be played: %1</source>
        <translation>无法播放声音：%1</translation>
    </message>
    <message>
        <source>Recording cancelled.</source>
        <translation>已取消录音。</translation>
    </message>
    <message>
        <source>Nothing was recorded.</source>
        <translation>没有录到声音。</translation>
    </message>
    <message>
        <source>Drag the green and red markers to trim the take, then keep or discard it.</source>
        <translation>拖动绿色和红色标记裁剪录音，然后保留或放弃。</translation>
    </message>
    <message>
        <source>The take is silent: nothing louder than the room was heard.</source>
        <translation>录音是无声的：没有听到比环境噪声更响的声音。</translation>
    </message>
    <message>
        <source>Take discarded.</source>
        <translation>已放弃录音。</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>正在朗读…</translation>
    </message>
    <message>
        <source>The sentence could not be spoken.</source>
        <translation>无法朗读这个句子。</translation>
    </message>
</context>
<context>
    <name>norvel::studio::SpreadView</name>
    <message>
        <source>Spread</source>
        <translation>跨页</translation>
    </message>
    <message>
        <source>This spread has no picture.</source>
        <translation>这个跨页没有图片。</translation>
    </message>
</context>
<context>
    <name>norvel::studio::StudioWindow</name>
    <message>
        <source>no text</source>
        <translation>没有文字</translation>
    </message>
    <message>
        <source>no sound</source>
        <translation>没有声音</translation>
    </message>
    <message>
        <source>very small</source>
        <translation>太小</translation>
    </message>
    <message>
        <source>very long text</source>
        <translation>文字太长</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检查</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>打开(&amp;O)…</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Open in &amp;Viewer</source>
        <translation>在点读程序中打开(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Delete Hotspot</source>
        <translation>删除点读区(&amp;D)</translation>
    </message>
    <message>
        <source>Move &amp;Earlier</source>
        <translation>前移(&amp;E)</translation>
    </message>
    <message>
        <source>Move &amp;Later</source>
        <translation>后移(&amp;L)</translation>
    </message>
    <message>
        <source>Renumber in &amp;Reading Order</source>
        <translation>按阅读顺序重新编号(&amp;R)</translation>
    </message>
    <message>
        <source>Zoom to &amp;Fit</source>
        <translation>适合窗口(&amp;F)</translation>
    </message>
    <message>
        <source>Zoom &amp;1:1</source>
        <translation>原始大小(&amp;1)</translation>
    </message>
    <message>
        <source>&amp;Check Book</source>
        <translation>检查课本(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>About Norvel Studio</source>
        <translation>关于 Norvel 课本工作室</translation>
    </message>
    <message>
        <source>Norvel Studio corrects the hotspots and sounds of a book made for the Norvel viewer.</source>
        <translation>Norvel 课本工作室用来修改为 Norvel 点读程序制作的课本的点读区和声音。</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Norvel Studio</source>
        <translation>Norvel 课本工作室</translation>
    </message>
    <message>
        <source>Open a book to correct its hotspots, texts and sounds.</source>
        <translation>打开一本课本，修改它的点读区、文字和声音。</translation>
    </message>
    <message>
        <source>Open a book</source>
        <translation>打开课本</translation>
    </message>
    <message>
        <source>Spreads</source>
        <translation>跨页</translation>
    </message>
    <message>
        <source>&amp;Hotspots</source>
        <translation>点读区(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>文字(&amp;T)</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>未保存的修改</translation>
    </message>
    <message>
        <source>The book has changes that are not saved. Save them?</source>
        <translation>课本有未保存的修改。要保存吗？</translation>
    </message>
    <message>
        <source>The book cannot be opened</source>
        <translation>无法打开课本</translation>
    </message>
    <message>
        <source>Pages %1–%2</source>
        <translation>第 %1–%2 页</translation>
    </message>
    <message>
        <source>The hotspot document is damaged: it is shown empty and kept until you save hotspots.</source>
        <translation>点读区文件已损坏：显示为空，在您保存点读区之前保持不变。</translation>
    </message>
    <message>
        <source>The hotspot document is damaged: its hotspots are not shown.</source>
        <translation>点读区文件已损坏：其中的点读区无法显示。</translation>
    </message>
    <message>
        <source>No picture.</source>
        <translation>没有图片。</translation>
    </message>
    <message>
        <source>The audio package is damaged: its sounds are not played.</source>
        <translation>声音包已损坏：其中的声音无法播放。</translation>
    </message>
    <message>
        <source>Hotspot %1: %2.</source>
        <translation>点读区 %1：%2。</translation>
    </message>
    <message>
        <source>Pages %1–%2: %3</source>
        <translation>第 %1–%2 页：%3</translation>
    </message>
    <message>
        <source>Now: %1</source>
        <translation>当前：%1</translation>
    </message>
    <message>
        <source>Now: nothing to look at.</source>
        <translation>当前：没有需要检查的地方。</translation>
    </message>
    <message>
        <source>The content check (norvel-pack) is not installed.</source>
        <translation>没有安装内容检查工具（norvel-pack）。</translation>
    </message>
    <message>
        <source>Saved book: %1</source>
        <translation>已保存的课本：%1</translation>
    </message>
    <message>
        <source>Saved book: the content check did not run.</source>
        <translation>已保存的课本：内容检查没有运行。</translation>
    </message>
    <message>
        <source>Unsaved edits</source>
        <translation>未保存的修改</translation>
    </message>
    <message>
        <source>The studio ended last time before edits to this book were saved. Recover them?</source>
        <translation>上次工作室在保存这本课本的修改之前就关闭了。要恢复这些修改吗？</translation>
    </message>
    <message>
        <source>The unsaved edits are back; save to keep them.</source>
        <translation>未保存的修改已恢复；请保存以保留它们。</translation>
    </message>
    <message>
        <source>%1, number %2</source>
        <translation>%1，第 %2 个</translation>
    </message>
    <message>
        <source>%1, number %2, %3</source>
        <translation>%1，第 %2 个，%3</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>撤销%1(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>重做%1(&amp;R)</translation>
    </message>
    <message>
        <source>%1 – pages %2–%3[*] – Norvel Studio</source>
        <translation>%1 – 第 %2–%3 页[*] – Norvel 课本工作室</translation>
    </message>
    <message>
        <source>A hotspot must lie on the page and be at least 4 pixels each way.</source>
        <translation>点读区必须在页面上，且长宽至少 4 个像素。</translation>
    </message>
    <message>
        <source>Hotspots may not overlap: this one would cover hotspot %1.</source>
        <translation>点读区不能重叠：这个点读区会盖住点读区 %1。</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>已保存。</translation>
    </message>
    <message>
        <source>Nothing to save.</source>
        <translation>没有需要保存的内容。</translation>
    </message>
    <message>
        <source>The book is open in the viewer</source>
        <translation>课本正在点读程序中打开</translation>
    </message>
    <message>
        <source>The book is open in the viewer. Close it there, then save again.</source>
        <translation>课本正在点读程序中打开。请先在那里关闭，然后再保存。</translation>
    </message>
    <message>
        <source>The book was not saved</source>
        <translation>课本没有保存</translation>
    </message>
    <message>
        <source>The book was not saved and is as it was.
%1</source>
        <translation>课本没有保存，保持原样。
%1</translation>
    </message>
    <message>
        <source>Open in Viewer</source>
        <translation>在点读程序中打开</translation>
    </message>
    <message>
        <source>The viewer shows the book as saved. Save it first?</source>
        <translation>点读程序显示的是已保存的课本。要先保存吗？</translation>
    </message>
    <message>
        <source>The viewer cannot be started.</source>
        <translation>无法启动点读程序。</translation>
    </message>
    <message>
        <source>&amp;Make a Book from Pages…</source>
        <translation>用页面制作课本(&amp;M)…</translation>
    </message>
    <message>
        <source>Make a book from pages</source>
        <translation>用页面制作课本</translation>
    </message>
    <message>
        <source>Read This &amp;Box Again</source>
        <translation>重新识别此框(&amp;B)</translation>
    </message>
    <message>
        <source>This spread has no picture to read.</source>
        <translation>这个跨页没有可识别的图片。</translation>
    </message>
    <message>
        <source>The text recogniser&apos;s language data is not installed.</source>
        <translation>没有安装文字识别的语言数据。</translation>
    </message>
    <message>
        <source>No text was found in the box.</source>
        <translation>框内没有找到文字。</translation>
    </message>
    <message>
        <source>Sounds from a Page &amp;Recording…</source>
        <translation>用页面录音生成声音(&amp;R)…</translation>
    </message>
    <message>
        <source>A recording of this spread&apos;s page or pages</source>
        <translation>这个跨页的一页或两页的录音</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.mp3 *.flac *.ogg *.m4a);;All files (*)</source>
        <translation>录音 (*.wav *.mp3 *.flac *.ogg *.m4a);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Sounds from a Page Recording</source>
        <translation>用页面录音生成声音</translation>
    </message>
    <message>
        <source>The recording cannot be read: %1.</source>
        <translation>无法读取录音：%1。</translation>
    </message>
    <message>
        <source>odd length</source>
        <translation>长度异常</translation>
    </message>
    <message>
        <source>high alignment cost</source>
        <translation>对齐代价高</translation>
    </message>
    <message>
        <source>low OCR confidence</source>
        <translation>OCR 置信度低</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>目录(&amp;C)</translation>
    </message>
    <message>
        <source>The book maker&apos;s flags are not shown: %1</source>
        <translation>不显示制作课本的程序给出的标记：%1</translation>
    </message>
    <message>
        <source>Saved. %1</source>
        <translation>已保存。%1</translation>
    </message>
</context>
<context>
    <name>norvel::studio::WaveformView</name>
    <message>
        <source>Waveform</source>
        <translation>波形</translation>
    </message>
    <message>
        <source>No sound</source>
        <translation>没有声音</translation>
    </message>
</context>
</TS>
