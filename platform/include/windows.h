// The Windows API subset the plug-in and the host use: base types, module
// loading, file attributes, the last-error value and the debug output
// (kernel32).
#pragma once

#include <cstdint>

#include "winresrc.h"

#define STANDIN_API __attribute__((visibility("default")))

// Windows code marks its exports with __declspec(dllexport); here that means
// default visibility in a module built with hidden visibility.
#define __declspec(what) __declspec_##what
#define __declspec_dllexport __attribute__((visibility("default")))

#define WINAPI
#define APIENTRY
#define CALLBACK

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int INT;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef wchar_t WCHAR;
typedef wchar_t TCHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef wchar_t* LPWSTR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPTSTR;
typedef const wchar_t* LPCTSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef UINT* PUINT;
typedef void* HANDLE;

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
// void (*)() is the compilers' generic function pointer: casts to and from it are clean.
typedef void(WINAPI* FARPROC)();

struct HKEY__;
typedef HKEY__* HKEY;
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002)

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

#define _T(x) L##x
#define TEXT(x) L##x

#define MAX_PATH 260

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define IDOK 1
#define IDCANCEL 2
#define ID_HELP 0xE146

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef ULONG_PTR DWORD_PTR;
struct HWND__;
typedef HWND__* HWND;

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((WORD)(l)) | ((DWORD)((WORD)(h))) << 16))
#define MAKEINTRESOURCE(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)

#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_NOTIFY 0x004E
#define WM_CLOSE 0x0010

#define BN_CLICKED 0
#define EN_CHANGE 0x0300
#define BST_UNCHECKED 0
#define BST_CHECKED 1

#define SW_HIDE 0
#define SW_SHOW 5

typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR;

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define ERROR_SUCCESS 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_WRITE_PROTECT 19
#define ERROR_SHARING_VIOLATION 32
#define ERROR_LOCK_VIOLATION 33
#define ERROR_HANDLE_EOF 38
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_NAME 123
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_FILE_TOO_LARGE 223
#define ERROR_NO_MORE_FILES 18
#define ERROR_NO_UNICODE_TRANSLATION 1113
#define ERROR_DLL_INIT_FAILED 1114
#define ERROR_CANT_RESOLVE_FILENAME 1921

// Shown by the active front end; the owner and the caption are not drawn.
STANDIN_API int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

STANDIN_API DWORD WINAPI GetLastError();
STANDIN_API void WINAPI SetLastError(DWORD error);

#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008

// The ANSI code page's number: CP_UTF8 for UTF-8, the number a CPnnn or
// WINDOWS-nnn name carries, 0 for any other (the stand-in takes iconv names).
STANDIN_API UINT WINAPI GetACP();
// UTF-8 only (CP_UTF8), as Windows converts it: bytes that do not decode
// become U+FFFD, or fail with MB_ERR_INVALID_CHARS; an out of 0 characters
// asks how many the bytes take. A length of -1 takes them to their zero.
STANDIN_API int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int length, LPWSTR out,
                                           int capacity);

STANDIN_API DWORD WINAPI GetFileAttributesW(LPCWSTR fileName);
STANDIN_API BOOL WINAPI SetFileAttributesW(LPCWSTR fileName, DWORD attributes);

// Loads a shared object and calls its exported DllMain with DLL_PROCESS_ATTACH;
// a zero answer refuses the load.
STANDIN_API HMODULE WINAPI LoadLibraryW(LPCWSTR fileName);
STANDIN_API FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
STANDIN_API BOOL WINAPI FreeLibrary(HMODULE module);

// Sends text to the debugger's output, as it is (no line end added). Here
// the host program decides where it goes (standin/debugoutput.h); by
// default nowhere, as on Windows without a debugger.
STANDIN_API void WINAPI OutputDebugStringW(LPCWSTR text);
#define OutputDebugString OutputDebugStringW
