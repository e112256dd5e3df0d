// Stands in for Windows' control.exe, which Wine lacks the screensaver page of: records how it was
// started, its own path and its command line, one per line in UTF-8, into the file beside itself
// named as itself with ".txt" added, then ends.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace {

std::string utf8(const std::wstring &sText)
{
    const int iSize = WideCharToMultiByte(CP_UTF8, 0, sText.c_str(), int(sText.size()), nullptr, 0, nullptr, nullptr);
    std::string sBytes(size_t(iSize), '\0');
    WideCharToMultiByte(CP_UTF8, 0, sText.c_str(), int(sText.size()), &sBytes[0], iSize, nullptr, nullptr);
    return sBytes;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t sModule[MAX_PATH];
    const DWORD iLength = GetModuleFileNameW(nullptr, sModule, MAX_PATH);
    const std::wstring sSelf(sModule, iLength);
    const std::string sRecord = utf8(sSelf) + "\r\n" + utf8(GetCommandLineW()) + "\r\n";
    const HANDLE hFile = CreateFileW((sSelf + L".txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    DWORD iWritten = 0;
    const bool bWritten = WriteFile(hFile, sRecord.data(), DWORD(sRecord.size()), &iWritten, nullptr)
        && iWritten == sRecord.size();
    CloseHandle(hFile);
    return bWritten ? 0 : 1;
}
