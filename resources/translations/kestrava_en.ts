<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>IndexWindow</name>
    <message numerus="yes">
        <source>%n files were skipped by index-time editing</source>
        <translation>
            <numerusform>%n file was skipped by index-time editing</numerusform>
            <numerusform>%n files were skipped by index-time editing</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files would have been skipped if not explicitly included</source>
        <translation>
            <numerusform>%n file would have been skipped if not explicitly included</numerusform>
            <numerusform>%n files would have been skipped if not explicitly included</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n directories (and contents) were skipped by index-time editing</source>
        <translation>
            <numerusform>%n directory (and contents) was skipped by index-time editing</numerusform>
            <numerusform>%n directories (and contents) were skipped by index-time editing</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n directories would have been skipped if not explicitly included</source>
        <translation>
            <numerusform>%n directory would have been skipped if not explicitly included</numerusform>
            <numerusform>%n directories would have been skipped if not explicitly included</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message numerus="yes">
        <source>%Ln files</source>
        <translation>
            <numerusform>%Ln file</numerusform>
            <numerusform>%Ln files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln directories</source>
        <translation>
            <numerusform>%Ln directory</numerusform>
            <numerusform>%Ln directories</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln disks</source>
        <translation>
            <numerusform>%Ln disk</numerusform>
            <numerusform>%Ln disks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  %Ln items selected, %L1-%L2 displayed  </source>
        <translation>
            <numerusform>  %Ln item selected, %L1-%L2 displayed  </numerusform>
            <numerusform>  %Ln items selected, %L1-%L2 displayed  </numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VollistWindow</name>
    <message numerus="yes">
        <source>  %Ln disks, %L1-%L2 displayed  </source>
        <translation>
            <numerusform>  %Ln disk, %L1-%L2 displayed  </numerusform>
            <numerusform>  %Ln disks, %L1-%L2 displayed  </numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sortBenchDialog</name>
    <message numerus="yes">
        <source>Sorting with %n threads</source>
        <translation>
            <numerusform>Sorting with %n thread</numerusform>
            <numerusform>Sorting with %n threads</numerusform>
        </translation>
    </message>
</context>
</TS>
