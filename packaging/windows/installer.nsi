; The Windows installer: a per-user installation that needs no administrator
; rights, a Start-menu entry, an entry in the installed-programs list, and an
; uninstaller that takes away everything it put there and what the launcher
; wrote for itself: its document-mode value for the web control, and its
; desktop shortcut while that still points at the installed program (a
; shortcut the player made, or one of a copy elsewhere, stays).
;
; Neither installs over nor uninstalls a running launcher: they ask the
; player to close it first, and a silent run (/S) ends with exit code 2
; instead, having changed nothing. An uninstaller copies itself away and
; returns at once; its exit code is seen when it is run as
; "uninstall.exe /S _?=<install folder>" from a copy elsewhere.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=x.y.z.w -DEXE=path\quorvel.exe
;          -DICON=path\app.ico -DPUBLISHER=name -DCOPYRIGHT_YEAR=yyyy
;          -DOUTFILE=quorvel-x.y.z.w-setup.exe [-DSIGN=command] installer.nsi
; SIGN, when given, is run on the uninstaller and on the installer with the
; file as its one argument, and signs it in place.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define APP_NAME "Quorvel"
!define APP_EXE "quorvel.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_NAME}"
; Where the launcher lists itself for the web control's newest document
; mode, under its file name.
!define EMULATION_KEY "Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION"
; The launcher's own desktop shortcut: its file name less ".exe".
!define DESKTOP_SHORTCUT "quorvel.lnk"

!ifdef SIGN
  !uninstfinalize '${SIGN} "%1"'
  !finalize '${SIGN} "%1"'
!endif

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright © ${COPYRIGHT_YEAR} ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP_EXE}"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one the installer starts in.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString LauncherRunning ${LANG_SIMPCHINESE} "${APP_NAME} 正在运行。请先关闭它，再点击“重试”。"
LangString LauncherRunning ${LANG_ENGLISH} "${APP_NAME} is running. Close it, then choose Retry."

; Returns once the installed program is not running, asking the player to
; close it while it is. A running program's file cannot be opened for
; writing; a player who cancels, or a silent run, ends here with exit code 2.
!macro WAIT_UNTIL_CLOSED PREFIX
Function ${PREFIX}WaitUntilLauncherClosed
  retry:
  ${If} ${FileExists} "$INSTDIR\${APP_EXE}"
    ClearErrors
    FileOpen $0 "$INSTDIR\${APP_EXE}" a
    ${If} ${Errors}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(LauncherRunning)" /SD IDCANCEL IDRETRY retry
      SetErrorLevel 2
      Quit
    ${EndIf}
    FileClose $0
  ${EndIf}
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

Section "Install"
  SetShellVarContext current
  Call WaitUntilLauncherClosed
  SetOutPath "$INSTDIR"
  File "/oname=${APP_EXE}" "${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The target of the shortcut file $0 (through the shell's link object), or
; "" when it cannot be read; in $1.
Function un.ShortcutTarget
  StrCpy $1 ""
  System::Call "ole32::CoCreateInstance(g '{00021401-0000-0000-C000-000000000046}', p 0, i 1, \
                g '{000214F9-0000-0000-C000-000000000046}', *p .r2) i .r4"
  ${If} $4 = 0
    ; IShellLinkW::QueryInterface for IPersistFile, IPersistFile::Load,
    ; IShellLinkW::GetPath, then each released.
    System::Call "$2->0(g '{0000010B-0000-0000-C000-000000000046}', *p .r3) i .r4"
    ${If} $4 = 0
      System::Call "$3->5(w r0, i 0) i .r4"
      ${If} $4 = 0
        System::Call "$2->3(w .r1, i ${NSIS_MAX_STRLEN}, p 0, i 0) i .r4"
        ${If} $4 <> 0
          StrCpy $1 ""
        ${EndIf}
      ${EndIf}
      System::Call "$3->2()"
    ${EndIf}
    System::Call "$2->2()"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.WaitUntilLauncherClosed

  StrCpy $0 "$DESKTOP\${DESKTOP_SHORTCUT}"
  ${If} ${FileExists} $0
    Call un.ShortcutTarget
    ${If} $1 == "$INSTDIR\${APP_EXE}"
      Delete $0
    ${EndIf}
  ${EndIf}
  DeleteRegValue HKCU "${EMULATION_KEY}" "${APP_EXE}"

  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  Delete "$INSTDIR\${APP_EXE}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only an empty folder goes: anything the player put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
