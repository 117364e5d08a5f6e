#include "app/licenceList.h"

#include "buildVersions.h"

#include <QCoreApplication>
#include <QSslSocket>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString paragraphs(std::initializer_list<const char *> texts)
{
    QString html;
    for (const char *text : texts)
        html += QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(text).toHtmlEscaped());
    return html;
}

QString bsdTwoClause(const char *copyright)
{
    return paragraphs(
        {copyright,
         "Redistribution and use in source and binary forms, with or without modification, are permitted provided "
         "that the following conditions are met:",
         "1. Redistributions of source code must retain the above copyright notice, this list of conditions and the "
         "following disclaimer.",
         "2. Redistributions in binary form must reproduce the above copyright notice, this list of conditions and "
         "the following disclaimer in the documentation and/or other materials provided with the distribution.",
         "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND ANY EXPRESS OR IMPLIED "
         "WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A "
         "PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS BE LIABLE FOR "
         "ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED "
         "TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) "
         "HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING "
         "NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE "
         "POSSIBILITY OF SUCH DAMAGE."});
}

QString zlibLicence(const char *copyright)
{
    return paragraphs(
        {copyright,
         "This software is provided 'as-is', without any express or implied warranty. In no event will the authors "
         "be held liable for any damages arising from the use of this software.",
         "Permission is granted to anyone to use this software for any purpose, including commercial applications, "
         "and to alter it and redistribute it freely, subject to the following restrictions:",
         "1. The origin of this software must not be misrepresented; you must not claim that you wrote the original "
         "software. If you use this software in a product, an acknowledgment in the product documentation would be "
         "appreciated but is not required.",
         "2. Altered source versions must be plainly marked as such, and must not be misrepresented as being the "
         "original software.",
         "3. This notice may not be removed or altered from any source distribution."});
}

// The TLS library as Qt reports it at run time ("OpenSSL 3.0.x  1 Sep 2023"), or none.
QString tlsLibraryVersion()
{
    return QSslSocket::supportsSsl() ? QSslSocket::sslLibraryVersionString() : tr("not found on this system");
}

} // namespace

QList<LicensedPackage> licensedPackages()
{
    return {
        {QStringLiteral("Qt"), QStringLiteral("https://www.qt.io/"), QLatin1String(builtWithQt),
         paragraphs({"Copyright (C) The Qt Company Ltd. and other contributors.",
                     "The Qt toolkit is used under the terms of the GNU Lesser General Public License version 3 "
                     "(LGPL-3.0), as published by the Free Software Foundation. Its text is on this system in "
                     "/usr/share/common-licenses/LGPL-3, with the GNU General Public License version 3 it builds on "
                     "in /usr/share/common-licenses/GPL-3."})},
        {QStringLiteral("ICU"), QStringLiteral("https://icu.unicode.org/"), QLatin1String(builtWithIcu),
         paragraphs({"Copyright (C) 2016 and later Unicode, Inc. and others. Licensed under the Unicode License "
                     "(Unicode-DFS-2016 / ICU).",
                     "Permission is hereby granted, free of charge, to any person obtaining a copy of the Unicode "
                     "data files and any associated documentation (the \"Data Files\") or Unicode software and any "
                     "associated documentation (the \"Software\") to deal in the Data Files or Software without "
                     "restriction, including without limitation the rights to use, copy, modify, merge, publish, "
                     "distribute, and/or sell copies of the Data Files or Software, and to permit persons to whom "
                     "the Data Files or Software are furnished to do so, provided that either (a) this copyright and "
                     "permission notice appear with all copies of the Data Files or Software, or (b) this copyright "
                     "and permission notice appear in associated Documentation.",
                     "THE DATA FILES AND SOFTWARE ARE PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR "
                     "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A "
                     "PARTICULAR PURPOSE AND NONINFRINGEMENT OF THIRD PARTY RIGHTS. IN NO EVENT SHALL THE COPYRIGHT "
                     "HOLDER OR HOLDERS INCLUDED IN THIS NOTICE BE LIABLE FOR ANY CLAIM, OR ANY SPECIAL INDIRECT OR "
                     "CONSEQUENTIAL DAMAGES, OR ANY DAMAGES WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, "
                     "WHETHER IN AN ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION, ARISING OUT OF OR IN "
                     "CONNECTION WITH THE USE OR PERFORMANCE OF THE DATA FILES OR SOFTWARE.",
                     "Except as contained in this notice, the name of a copyright holder shall not be used in "
                     "advertising or otherwise to promote the sale, use or other dealings in these Data Files or "
                     "Software without prior written authorization of the copyright holder."})},
        {QStringLiteral("libarchive"), QStringLiteral("https://www.libarchive.org/"),
         QLatin1String(builtWithLibarchive),
         bsdTwoClause("Copyright (c) 2003-2018 Tim Kientzle and the libarchive contributors. Licensed under the "
                      "BSD 2-Clause License (BSD-2-Clause). Kestrava lists 7z archives with it.")},
        {QStringLiteral("MediaInfoLib"), QStringLiteral("https://mediaarea.net/MediaInfo"),
         QLatin1String(builtWithMediaInfo),
         bsdTwoClause("Copyright (c) MediaArea.net SARL. All Rights Reserved. Licensed under the BSD 2-Clause "
                      "License (BSD-2-Clause).")},
        {QStringLiteral("ZenLib"), QStringLiteral("https://github.com/MediaArea/ZenLib"),
         QLatin1String(builtWithZenLib),
         zlibLicence("Copyright (c) MediaArea.net SARL. All Rights Reserved. Used by MediaInfoLib; licensed under "
                     "the zlib License (Zlib).")},
        {QStringLiteral("zlib"), QStringLiteral("https://zlib.net/"), QLatin1String(builtWithZlib),
         zlibLicence("Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler. Licensed under the zlib License "
                     "(Zlib).")},
        {QStringLiteral("QCustomPlot"), QStringLiteral("https://www.qcustomplot.com/"),
         QLatin1String(builtWithQCustomPlot),
         paragraphs({"QCustomPlot, an easy to use, modern plotting widget for Qt. Copyright (C) 2011-2021 Emanuel "
                     "Eichhammer.",
                     "This program is free software: you can redistribute it and/or modify it under the terms of the "
                     "GNU General Public License as published by the Free Software Foundation, either version 3 of "
                     "the License, or (at your option) any later version (GPL-3.0-or-later).",
                     "This program is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; "
                     "without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See "
                     "the GNU General Public License for more details."})},
        {QStringLiteral("OpenSSL"), QStringLiteral("https://www.openssl.org/"), tlsLibraryVersion(),
         paragraphs({"Copyright (c) 1998-2023 The OpenSSL Project Authors. Used through Qt by the version check.",
                     "Licensed under the Apache License, Version 2.0 (Apache-2.0); you may not use this file except "
                     "in compliance with the License. Its text is on this system in "
                     "/usr/share/common-licenses/Apache-2.0.",
                     "Unless required by applicable law or agreed to in writing, software distributed under the "
                     "License is distributed on an \"AS IS\" BASIS, WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, "
                     "either express or implied. See the License for the specific language governing permissions "
                     "and limitations under the License."})},
    };
}

QStringList licenceListBlocks(const QList<LicensedPackage> &packages)
{
    QStringList blocks{tr("<h3 align=\"center\">Licenses for packages used by Kestrava</h3><p>")};
    for (int i = 0; i < packages.size(); ++i) {
        const LicensedPackage &package = packages[i];
        if (i > 0)
            blocks << QStringLiteral("<hr><p>");
        blocks << tr("<a href=\"%1\"><span style=\"font-size:large; font-weight:bold\">%2</span></a> version %3")
                          .arg(package.homePage, package.name.toHtmlEscaped(), package.version.toHtmlEscaped())
               << package.licence;
    }
    return blocks;
}
