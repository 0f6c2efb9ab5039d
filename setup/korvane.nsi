; Korvane's Windows setup: a 64-bit, Unicode NSIS installer. Built by
; setup/CMakeLists.txt, which passes:
;   VERSION   the project version (1.0.42)
;   FILES     folder of the stripped release files
;   ICON      the program icon
;   WIZARD    the picture of the welcome and finish pages (164 x 314 BMP)
;   OUTFILE   the setup file to write
; Silent: "setup.exe /S" installs, "uninstall.exe /S" removes.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS all
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Korvane"
!define PUBLISHER "Zentrix Labs"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvane"
!define UNINSTALLER "uninstall.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A reinstall goes where the last one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION} Setup"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 Zentrix"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Registers a COM server through its own DllRegisterServer; on failure the
; setup stops with a message (none in silent mode) and exit code 2.
!macro RegisterServer dll
  ClearErrors
  RegDLL "$INSTDIR\${dll}"
  ${If} ${Errors}
    DetailPrint "Could not register ${dll}"
    MessageBox MB_OK|MB_ICONSTOP "Setup could not register ${dll}. Korvane is not usable; \
      run Setup again or see the Troubleshooting topic of its help." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
!macroend

; Calls DllUnregisterServer of a server that is there; a failure is noted and
; the removal goes on.
!macro UnregisterServer dll
  ${If} ${FileExists} "$INSTDIR\${dll}"
    ClearErrors
    UnRegDLL "$INSTDIR\${dll}"
    ${If} ${Errors}
      DetailPrint "Could not unregister ${dll}"
    ${EndIf}
  ${EndIf}
!macroend

; The test modules' DllUnregisterServer leaves their type library registered
; (other programs may use it); once the module file goes, that registration
; (and the interface keys it made) points at nothing, so the uninstaller takes
; it away: only when it names the file in this folder.
; lcid: the locale subkey in hex, as the registry names it (409).
!macro RemoveTypeLibrary libid lcid dll
  ReadRegStr $0 HKCR "TypeLib\${libid}\1.0\${lcid}\win64" ""
  ${If} $0 == "$INSTDIR\${dll}"
    ; UnRegisterTypeLib(libid, 1, 0, lcid, SYS_WIN64)
    System::Call 'oleaut32::UnRegisterTypeLib(g "${libid}", i 1, i 0, i 0x${lcid}, i 3) i.r1'
    ${If} $1 != 0
      DetailPrint "Could not unregister the type library of ${dll} ($1)"
    ${EndIf}
  ${EndIf}
!macroend

; The setup is itself a 64-bit program, so it only starts on 64-bit Windows.
Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Korvane" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${FILES}\korvane.exe"
  File "${FILES}\Kv98.chm"
  File "${FILES}\KV98.dll"
  File "${FILES}\KorvanDD.dll"
  File "${FILES}\KorvanGL.dll"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  !insertmacro RegisterServer "KV98.dll"
  !insertmacro RegisterServer "KorvanDD.dll"
  !insertmacro RegisterServer "KorvanGL.dll"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\korvane.exe" "" "$INSTDIR\korvane.exe" 0 \
    SW_SHOWNORMAL "" "${PRODUCT}, the Zentrix Test and Tune-up Kit"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvane.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\Kv98.chm"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Removes what the setup put there and nothing else: the results page on the
; desktop, c:\kv98.dat and the settings under HKCU\Software\Korvane stay.
Section "Uninstall"
  !insertmacro UnregisterServer "KorvanGL.dll"
  !insertmacro UnregisterServer "KorvanDD.dll"
  !insertmacro UnregisterServer "KV98.dll"
  !insertmacro RemoveTypeLibrary "{3926D46B-125B-11D1-B6E0-00609704842D}" 409 "KorvanDD.dll"
  !insertmacro RemoveTypeLibrary "{2F053DB8-5BF9-45F4-9814-AA82CCD308C8}" 409 "KorvanGL.dll"
  Delete "$INSTDIR\korvane.exe"
  Delete "$INSTDIR\Kv98.chm"
  Delete "$INSTDIR\KV98.dll"
  Delete "$INSTDIR\KorvanDD.dll"
  Delete "$INSTDIR\KorvanGL.dll"
  ; This is a copy of the uninstaller, started from the temporary folder by the
  ; one in $INSTDIR, which may still be ending (seen on a busy machine): its
  ; file can go only once it has, so try for up to ten seconds.
  StrCpy $0 0
  retry_uninstaller:
    Delete "$INSTDIR\${UNINSTALLER}"
    IfFileExists "$INSTDIR\${UNINSTALLER}" 0 uninstaller_gone
    IntOp $0 $0 + 1
    IntCmp $0 100 uninstaller_gone
    Sleep 100
    Goto retry_uninstaller
  uninstaller_gone:
  ; Only when empty: files the user put there stay, and so does the folder.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
