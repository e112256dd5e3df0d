// What Windows reads from the built Vexilo.scr without running it: a GUI program that calls
// the fixed-function OpenGL entry points, its icon group IDI_ICON1 with the six images of
// resources/vexilo.ico, and its version block.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QtEndian>
#include <QtTest>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// QStringLiteral needs VEXILO_EXECUTABLE to expand to a string literal. The path is made absolute
// with backslashes, so LoadLibraryExW gets a full path and does not search for the file.
QString executable()
{
    return QDir::toNativeSeparators(QFileInfo(QStringLiteral(VEXILO_EXECUTABLE)).absoluteFilePath());
}

// The result is a temporary: a c_str() taken from it inside a call lasts only until that full
// expression ends.
std::wstring wide(const QString &s)
{
    return s.toStdWString();
}

// The images of an .ico file, by their size.
QMap<int, QByteArray> icoImages(const QByteArray &file)
{
    QMap<int, QByteArray> images;
    const uchar *p = reinterpret_cast<const uchar *>(file.constData());
    if (file.size() < 6)
        return images;
    const int iCount = qFromLittleEndian<quint16>(p + 4);
    // An entry counts only if it lies wholly within the file: the sixth needs 6 + 16 * 6 = 102
    // bytes. A truncated file thus gives fewer images, which initTestCase() catches by its count.
    for (int i = 0; i < iCount && 6 + 16 * (i + 1) <= file.size(); ++i) {
        const uchar *e = p + 6 + 16 * i;
        // One byte cannot hold 256, so the format stores that width as 0.
        const int iSize = e[0] ? e[0] : 256;
        // The entry holds the image's byte count at 8 and its file offset at 12. A repeated size
        // would replace the earlier image, so six map entries mean six different sizes.
        images.insert(iSize, file.mid(int(qFromLittleEndian<quint32>(e + 12)), int(qFromLittleEndian<quint32>(e + 8))));
    }
    return images;
}

// The strings of a version block's string tables: the block is a tree of nodes, each a length,
// a value length, a type, a key, padding to four bytes, the value and the children.
void collectStrings(const uchar *p, const uchar *pEnd, QMap<QString, QString> &strings, int iDepth = 0)
{
    while (p + 6 < pEnd) {
        const int iLength = qFromLittleEndian<quint16>(p);
        const int iValueLength = qFromLittleEndian<quint16>(p + 2);
        // A node shorter than its own three-word header, such as zero padding read as a node,
        // would stall or misdirect the walk, and one reaching past the end would be read out of
        // bounds.
        if (iLength < 6 || p + iLength > pEnd)
            return;
        const uchar *pNodeEnd = p + iLength;
        const QString sKey = QString::fromWCharArray(reinterpret_cast<const wchar_t *>(p + 6));
        const uchar *pValue = p + 6 + (sKey.size() + 1) * 2;
        // The padding comes from the address, so the block must start on a four-byte boundary for
        // this to match its own layout. An address 2 past a boundary gains 2; an aligned one gains
        // (4 - 0) % 4 = 0.
        pValue += (4 - quintptr(pValue) % 4) % 4;
        // Strings sit three levels down: StringFileInfo, a table per language, the strings.
        if (iDepth == 3) {
            // For text the value length counts UTF-16 units, not bytes, and may include the
            // terminator, which the loop below removes.
            QString sValue = QString::fromWCharArray(reinterpret_cast<const wchar_t *>(pValue), iValueLength);
            while (sValue.endsWith(QChar(0)))
                sValue.chop(1);
            strings.insert(sKey, sValue);
        } else {
            // The root's value is binary, with its length in bytes, and has to be stepped over;
            // the nodes at depths 1 and 2 are treated as having no value.
            const uchar *pChildren = pValue + (iDepth == 0 ? iValueLength : 0);
            pChildren += (4 - quintptr(pChildren) % 4) % 4;
            // At depth 1 only StringFileInfo is entered, which keeps VarFileInfo's binary
            // translation out of the strings. At depth 2 every language table is entered, and a
            // key repeated in a later table replaces the earlier value.
            if (iDepth == 0 || sKey == QLatin1String("StringFileInfo") || iDepth == 2)
                collectStrings(pChildren, pNodeEnd, strings, iDepth + 1);
        }
        // A node's length leaves out the padding after it, so the next sibling starts at the
        // following four-byte boundary.
        p = pNodeEnd + (4 - quintptr(pNodeEnd) % 4) % 4;
    }
}

} // namespace

// Qt Test runs the slots in the order they are declared, and some depend on earlier ones:
// iconGroup() fills groupIcon for iconImage(), and fixedVersion() fills strings for
// versionStrings() and otherStringsEmpty(). Keep that order when adding or moving slots.
class tst_WinResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void guiProgramWithOpenGL();
    void iconGroup();
    void iconImage_data();
    void iconImage();
    void shellIcon();
    void fixedVersion();
    void versionStrings_data();
    void versionStrings();
    void otherStringsEmpty();

private:
    HMODULE hModule = nullptr;
    // A copy of the group directory, empty until iconGroup() has found it.
    QByteArray groupIcon;
    // Keyed by width in pixels, with a stored 0 already turned into 256.
    QMap<int, QByteArray> icoFile;
    QMap<QString, QString> strings;
};

void tst_WinResources::initTestCase()
{
    QVERIFY(QFile::exists(executable()));
    // Mapped for its resources only: no code of the program runs and its imports are not loaded.
    hModule = LoadLibraryExW(wide(executable()).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(hModule);
    QFile ico(QStringLiteral(VEXILO_SOURCE_DIR "/resources/vexilo.ico"));
    QVERIFY(ico.open(QIODevice::ReadOnly));
    icoFile = icoImages(ico.readAll());
    QCOMPARE(icoFile.size(), 6);
}

void tst_WinResources::cleanupTestCase()
{
    // The handle is still null when initTestCase() stopped before or at the load.
    if (hModule)
        FreeLibrary(hModule);
}

void tst_WinResources::guiProgramWithOpenGL()
{
    QFile file(executable());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray image = file.readAll();
    const uchar *pBase = reinterpret_cast<const uchar *>(image.constData());
    const auto *pDos = reinterpret_cast<const IMAGE_DOS_HEADER *>(pBase);
    QCOMPARE(pDos->e_magic, WORD(IMAGE_DOS_SIGNATURE));
    // This is the 64-bit header layout, in step with the 64-bit thunks and ordinal flag used
    // below; a 32-bit program has its data directories at another offset.
    const auto *pNt = reinterpret_cast<const IMAGE_NT_HEADERS64 *>(pBase + pDos->e_lfanew);
    QCOMPARE(pNt->Signature, DWORD(IMAGE_NT_SIGNATURE));
    QCOMPARE(pNt->OptionalHeader.Subsystem, WORD(IMAGE_SUBSYSTEM_WINDOWS_GUI));
    QVERIFY(!(pNt->FileHeader.Characteristics & IMAGE_FILE_DLL));

    // Addresses in the headers are where the loader puts things; the sections say where they are in the file.
    const IMAGE_SECTION_HEADER *pSections = IMAGE_FIRST_SECTION(pNt);
    // With a section at address 0x2000 stored at file offset 0x600, address 0x2010 is found at
    // 0x610. An address in no section's stored bytes gives null.
    const auto at = [&](DWORD iAddress) -> const uchar * {
        for (int i = 0; i < pNt->FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER &section = pSections[i];
            if (iAddress >= section.VirtualAddress && iAddress < section.VirtualAddress + section.SizeOfRawData)
                return pBase + section.PointerToRawData + (iAddress - section.VirtualAddress);
        }
        return nullptr;
    };
    QStringList lGlFunctions;
    const IMAGE_DATA_DIRECTORY &imports = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const auto *pImport = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(at(imports.VirtualAddress));
    QVERIFY(pImport);
    // The descriptor list has no count; an entry whose Name is zero ends it.
    for (; pImport->Name; ++pImport) {
        const QString sDll = QString::fromLatin1(reinterpret_cast<const char *>(at(pImport->Name)));
        if (sDll.compare(QLatin1String("opengl32.dll"), Qt::CaseInsensitive) != 0)
            continue;
        // The lookup table names the functions and ends with a zero entry.
        for (const auto *pThunk = reinterpret_cast<const IMAGE_THUNK_DATA64 *>(at(pImport->OriginalFirstThunk));
             pThunk->u1.AddressOfData; ++pThunk) {
            // With the top bit set the function is imported by number, and there is no name to
            // read.
            if (!(pThunk->u1.Ordinal & IMAGE_ORDINAL_FLAG64)) {
                const auto *pName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(at(DWORD(pThunk->u1.AddressOfData)));
                lGlFunctions << QString::fromLatin1(reinterpret_cast<const char *>(pName->Name));
            }
        }
    }
    // Only functions linked by name appear in this table; one fetched at run time would be missing
    // from it.
    for (const char *sFunction : {"glFrustum", "glLightModeli", "glMaterialfv", "glVertexPointer"})
        QVERIFY2(lGlFunctions.contains(QLatin1String(sFunction)), sFunction);
}

void tst_WinResources::iconGroup()
{
    HRSRC hGroup = FindResourceW(hModule, L"IDI_ICON1", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    QVERIFY(hGroup);
    const uchar *p = static_cast<const uchar *>(LockResource(LoadResource(hModule, hGroup)));
    QVERIFY(p);
    groupIcon = QByteArray(reinterpret_cast<const char *>(p), int(SizeofResource(hModule, hGroup)));

    // The directory: reserved, type 1 (icon), count, then 14 bytes per image.
    QCOMPARE(qFromLittleEndian<quint16>(p + 2), quint16(1));
    QCOMPARE(int(qFromLittleEndian<quint16>(p + 4)), 6);
    // That is 90 bytes, so nothing follows the sixth entry.
    QCOMPARE(groupIcon.size(), 6 + 6 * 14);
    QList<int> lSizes;
    for (int i = 0; i < 6; ++i) {
        const uchar *e = p + 6 + 14 * i;
        lSizes << (e[0] ? e[0] : 256);
        QCOMPARE(e[0], e[1]);
        QCOMPARE(qFromLittleEndian<quint16>(e + 6), quint16(32));
    }
    // The order is checked too, from the largest image to the smallest.
    QCOMPARE(lSizes, (QList<int>{256, 128, 64, 48, 32, 16}));
}

void tst_WinResources::iconImage_data()
{
    QTest::addColumn<int>("iSize");
    for (int iSize : {256, 128, 64, 48, 32, 16})
        QTest::newRow(qPrintable(QString("%1 px").arg(iSize))) << iSize;
}

void tst_WinResources::iconImage()
{
    QFETCH(int, iSize);
    // Without the directory there are no entries to read, and iconGroup() has already reported
    // why.
    if (groupIcon.isEmpty())
        QSKIP("no icon group");

    const uchar *p = reinterpret_cast<const uchar *>(groupIcon.constData());
    int iId = -1;
    for (int i = 0; i < 6; ++i) {
        const uchar *e = p + 6 + 14 * i;
        // Group entries match those of an .ico file up to offset 12, where they hold a two-byte
        // resource id instead of a four-byte file offset. That makes them 14 bytes long, not 16.
        if ((e[0] ? e[0] : 256) == iSize)
            iId = qFromLittleEndian<quint16>(e + 12);
    }
    QVERIFY(iId > 0);
    HRSRC hIcon = FindResourceW(hModule, MAKEINTRESOURCEW(iId), MAKEINTRESOURCEW(3)); // RT_ICON
    QVERIFY(hIcon);
    const QByteArray image(static_cast<const char *>(LockResource(LoadResource(hModule, hIcon))),
                           int(SizeofResource(hModule, hIcon)));

    // The picture of the icon file, at 32 bits: PNG with alpha, or a bitmap of twice the height.
    QCOMPARE(image, icoFile.value(iSize));
    if (image.startsWith("\x89PNG")) {
        const QImage png = QImage::fromData(image, "png");
        QCOMPARE(png.size(), QSize(iSize, iSize));
        QVERIFY(png.hasAlphaChannel());
    } else {
        const auto *pHeader = reinterpret_cast<const BITMAPINFOHEADER *>(image.constData());
        QCOMPARE(int(pHeader->biWidth), iSize);
        // The height covers the colour rows and the transparency mask: 96 for the 48 pixel image.
        QCOMPARE(int(pHeader->biHeight), 2 * iSize);
        QCOMPARE(int(pHeader->biBitCount), 32);
    }

    // Windows makes an icon of it that is partly transparent, partly drawn.
    HICON hIconHandle = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char *>(image.constData())),
                                                 DWORD(image.size()), TRUE, 0x00030000, iSize, iSize, LR_DEFAULTCOLOR);
    QVERIFY(hIconHandle);
    HDC hScreen = GetDC(nullptr);
    HDC hMemory = CreateCompatibleDC(hScreen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = iSize;
    info.bmiHeader.biHeight = -iSize;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits each pixel is one quint32 and rows have no padding, so the count below can run
    // straight through iSize * iSize values.
    info.bmiHeader.biBitCount = 32;
    void *pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(hMemory, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
    RECT rect = {0, 0, iSize, iSize};
    HBRUSH hMagenta = CreateSolidBrush(RGB(255, 0, 255));
    // Magenta stays visible wherever the icon is transparent, so the pixels still magenta after
    // drawing measure the transparent part.
    FillRect(hMemory, &rect, hMagenta);
    DrawIconEx(hMemory, 0, 0, hIconHandle, iSize, iSize, 0, nullptr, DI_NORMAL);
    // GDI may queue drawing calls; they must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    int iBackground = 0;
    const quint32 *pPixels = static_cast<const quint32 *>(pBits);
    for (int i = 0; i < iSize * iSize; ++i) {
        // The top byte is not part of the colour, and drawing may leave anything there, so it is
        // masked off.
        if ((pPixels[i] & 0xFFFFFF) == 0xFF00FF)
            ++iBackground;
    }
    // A bitmap cannot be deleted while selected into a device context. Deleting it also frees
    // pBits, so the counting comes first.
    SelectObject(hMemory, hOld);
    DeleteObject(hMagenta);
    DeleteObject(hBitmap);
    DeleteDC(hMemory);
    ReleaseDC(nullptr, hScreen);
    DestroyIcon(hIconHandle);
    // A failed check returns from the function at once, so it waits until the handles are
    // released. At 16 pixels, with 256 in all, the count must lie between 52 and 203.
    QVERIFY2(iBackground > iSize * iSize / 5 && iBackground < iSize * iSize * 4 / 5,
             qPrintable(QString::number(iBackground)));
}

// The icon the shell shows for the file is this group: it is the program's first one.
void tst_WinResources::shellIcon()
{
    QString sFirst;
    // The callback is a plain function pointer and cannot capture, so the address of sFirst
    // travels through the LONG_PTR argument. With no icon group sFirst stays empty and the
    // comparison fails.
    EnumResourceNamesW(
        hModule, MAKEINTRESOURCEW(14),
        [](HMODULE, LPCWSTR, LPWSTR sName, LONG_PTR lFirst) -> BOOL {
            *reinterpret_cast<QString *>(lFirst) =
                IS_INTRESOURCE(sName) ? QString::number(quintptr(sName)) : QString::fromWCharArray(sName);
            // Ends the enumeration after the first name.
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&sFirst));
    QCOMPARE(sFirst, QStringLiteral("IDI_ICON1"));
    HICON hLarge = nullptr;
    QCOMPARE(int(ExtractIconExW(wide(executable()).c_str(), 0, &hLarge, nullptr, 1)), 1);
    QVERIFY(hLarge);
    DestroyIcon(hLarge);
}

void tst_WinResources::fixedVersion()
{
    DWORD iHandle = 0;
    const DWORD iSize = GetFileVersionInfoSizeW(wide(executable()).c_str(), &iHandle);
    QVERIFY(iSize > 0);
    QByteArray block(int(iSize), '\0');
    QVERIFY(GetFileVersionInfoW(wide(executable()).c_str(), 0, iSize, block.data()));

    // VerQueryValueW returns pointers into block, so block must outlive pFixed, pTranslation and
    // pValue.
    VS_FIXEDFILEINFO *pFixed = nullptr;
    UINT iLength = 0;
    QVERIFY(VerQueryValueW(block.constData(), L"\\", reinterpret_cast<void **>(&pFixed), &iLength));
    QCOMPARE(pFixed->dwSignature, DWORD(0xFEEF04BD));
    QCOMPARE(pFixed->dwFileVersionMS, DWORD(0));
    QCOMPARE(pFixed->dwFileVersionLS, DWORD(0));
    QCOMPARE(pFixed->dwProductVersionMS, DWORD(0));
    QCOMPARE(pFixed->dwProductVersionLS, DWORD(0));
    QCOMPARE(pFixed->dwFileType, DWORD(VFT_APP));

    // Explorer looks up the strings through the block's translation.
    WORD *pTranslation = nullptr;
    QVERIFY(VerQueryValueW(block.constData(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&pTranslation),
                           &iLength));
    // One translation is two words, the language and then the code page.
    QVERIFY(iLength >= 4);
    // Both are written as four hexadecimal digits with leading zeros: 0x0409 and 0x04B0 give
    // 040904b0, the name of the string table.
    const QString sTable = QString("%1%2").arg(pTranslation[0], 4, 16, QChar('0')).arg(pTranslation[1], 4, 16, QChar('0'));
    wchar_t *pValue = nullptr;
    const std::wstring sQuery = wide("\\StringFileInfo\\" + sTable + "\\ProductName");
    QVERIFY(VerQueryValueW(block.constData(), sQuery.c_str(), reinterpret_cast<void **>(&pValue), &iLength));
    QCOMPARE(QString::fromWCharArray(pValue), QStringLiteral("Vexilo"));

    const uchar *p = reinterpret_cast<const uchar *>(block.constData());
    // The block's first word is the root node's own length, which bounds the walk to the tree even
    // if the buffer is larger. A failure further up leaves strings empty for the later tests.
    collectStrings(p, p + qFromLittleEndian<quint16>(p), strings);
}

void tst_WinResources::versionStrings_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sValue");

    QTest::newRow("FileVersion") << "FileVersion" << "0.0.0.0";
    QTest::newRow("ProductVersion") << "ProductVersion" << "0.0.0.0";
    QTest::newRow("ProductName") << "ProductName" << "Vexilo";
    QTest::newRow("OriginalFilename") << "OriginalFilename" << "Vexilo.scr";
}

void tst_WinResources::versionStrings()
{
    QFETCH(QString, sName);
    QFETCH(QString, sValue);
    // Checked before the value, because value() returns an empty string for a missing key; on
    // failure the message lists the keys that were found.
    QVERIFY2(strings.contains(sName), qPrintable(QStringList(strings.keys()).join(' ')));
    QCOMPARE(strings.value(sName), sValue);
}

void tst_WinResources::otherStringsEmpty()
{
    // With only the four named strings the loop would check nothing and still pass.
    QVERIFY(strings.size() > 4);
    for (auto it = strings.cbegin(); it != strings.cend(); ++it) {
        if (!QStringList{"FileVersion", "ProductVersion", "ProductName", "OriginalFilename"}.contains(it.key()))
            QVERIFY2(it.value().isEmpty(), qPrintable(it.key() + "=" + it.value()));
    }
}

// No GUI application object is needed: QImage decodes without one, and the icons are drawn through
// GDI into memory.
QTEST_GUILESS_MAIN(tst_WinResources)
#include "tst_winresources.moc"
