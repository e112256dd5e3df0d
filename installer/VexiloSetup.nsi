; VexiloSetup.exe: puts Vexilo.scr into the 64-bit system folder, where Windows' Screen Saver
; Settings list it, and its uninstaller with the licence texts into Program Files\Vexilo.
;
; Built by cmake/windowsinstaller.cmake, which defines:
;   VERSION    the program's version, three numbers
;   SCR        the Vexilo.scr to install
;   ICON       the program's icon
;   WIZARD     the picture on the finish page, 164 x 314 pixels (installer/wizard.bmp)
;   LICENCE    the text the licence page shows: Vexilo's licence, then the note on Qt's
;   LICENCES   the folder of licence texts installed beside the uninstaller
;   OUTFILE    the installer to write
;
; /S installs silently with the defaults: Vexilo becomes the current user's screensaver; the
; Screen Saver Settings are offered on the last page, which a silent install does not show.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vexilo"
!define DESKTOP_KEY "Control Panel\Desktop"
!define PUBLISHER "The Vexilo developers"

Name "Vexilo"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vexilo"
BrandingText "Vexilo ${VERSION}"
Icon "${ICON}"
UninstallIcon "${ICON}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Vexilo"
VIAddVersionKey /LANG=1033 "FileDescription" "Vexilo screensaver setup"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1033 "OriginalFilename" "VexiloSetup-${VERSION}.exe"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The finish page's picture is Vexilo's, as the icon in the other pages' header is.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}"
!define MUI_WELCOMEFINISHPAGE_BITMAP_NOSTRETCH
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Open the Screen Saver Settings"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenScreenSaverSettings

; The licence page informs; there is nothing to agree to.
!define MUI_PAGE_HEADER_TEXT "Licences"
!define MUI_PAGE_HEADER_SUBTEXT "Vexilo is under the MIT licence; it contains Qt, which it uses under the LGPL v3."
!define MUI_LICENSEPAGE_TEXT_TOP "Vexilo and the software in it:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The full licence texts are installed beside the uninstaller, in $INSTDIR."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
; Each page's window title is the plain caption: Modern UI gives every page the subcaption " ",
; which Windows would show after it.
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SetupTitle
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SetupTitle
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SetupTitle
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SetupTitle
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.SetupTitle
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.SetupTitle
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Function SetupTitle
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^SetupCaption)"
FunctionEnd

Function un.SetupTitle
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^UninstallCaption)"
FunctionEnd

Section "Vexilo screensaver" SecProgram
    SectionIn RO
    SetOutPath "$SYSDIR"
    File "${SCR}"
    SetOutPath "$INSTDIR"
    File "${LICENCES}/*.*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; Apps & Features.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vexilo"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\Vexilo.scr,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB: the screensaver and the folder of the uninstaller.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${GetSize} "$SYSDIR" "/M=Vexilo.scr /S=0K /G=0" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Make Vexilo my screensaver" SecCurrent
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\Vexilo.scr"
SectionEnd

; The Screen Saver Settings, and the preview and Settings they start, run as the user who started
; the setup, never with the installer's administrator token: Explorer, which runs as that user,
; opens a shortcut to them. The shortcut stays beside the uninstaller, which every user may read,
; for as long as Explorer may need it.
Function OpenScreenSaverSettings
    CreateShortCut "$INSTDIR\Screen Saver Settings.lnk" "$SYSDIR\control.exe" "desk.cpl,,@screensaver"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\Screen Saver Settings.lnk"'
FunctionEnd

Section "Uninstall"
    ; The current user's screensaver is cleared only while it is still this one.
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    GetFullPathName /SHORT $1 "$SYSDIR\Vexilo.scr"
    ${If} $0 == "$SYSDIR\Vexilo.scr"
    ${OrIf} $0 == $1
        DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
    Delete /REBOOTOK "$SYSDIR\Vexilo.scr"
    ; An administrator's defaults beside the program. The program never writes there, but an
    ; older version's save there may have left its lock file, which goes too. The users' own
    ; settings files stay.
    Delete "$SYSDIR\Vexilo.ini"
    Delete "$SYSDIR\Vexilo.ini.lock"
    Delete "$INSTDIR\*.txt"
    Delete "$INSTDIR\Screen Saver Settings.lnk"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
