// A small helper that the scenario runner starts with `wine` in the prefix of
// the installer it drives. It looks at the screen the way Windows sees it and
// prints one JSON object per line.
//
//   WizardProbe windows       every visible top-level window and its visible
//                             controls: class, identifier, text, tick state,
//                             screen rectangle; the focused and active window
//                             of each window's thread
//   WizardProbe catalogue     per plug-in: what an installation of it leaves
//                             on the machine (paths, texts, registry key);
//                             then the first batch file's name and the
//                             licence agreement
//   WizardProbe hold PATH     creates PATH and keeps it open, shared for
//                             reading only, until standard input ends
#include "Multi/Catalogue.h"
#include "Multi/InstallTexts.h"
#include "Multi/LicenseText.h"
#include "Util/ElevatedCommand.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::string Json(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text)
    {
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                out += escaped;
            }
            else
            {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string Json(const std::wstring& text)
{
    return Json(Utf8(text));
}

std::string Handle(HWND window)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

// The text as the window itself gives it (an edit control holds its own).
std::wstring TextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return L"";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return L"";
    text.resize(copied);
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

// A check box's tick: 0, 1, or -1 for a window that is none.
int CheckOf(HWND window)
{
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG type = style & BS_TYPEMASK;
    if (CompareStringOrdinal(ClassOf(window).c_str(), -1, L"Button", -1, TRUE) != CSTR_EQUAL ||
        (type != BS_CHECKBOX && type != BS_AUTOCHECKBOX && type != BS_3STATE && type != BS_AUTO3STATE))
        return -1;
    DWORD_PTR state = 0;
    SendMessageTimeoutW(window, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
    return int(state);
}

std::string RectFields(const RECT& r)
{
    return "\"x\":" + std::to_string(r.left) + ",\"y\":" + std::to_string(r.top) +
           ",\"w\":" + std::to_string(r.right - r.left) + ",\"h\":" + std::to_string(r.bottom - r.top);
}

void PrintWindow(HWND window, HWND top)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    std::printf("{\"kind\":\"%s\",\"hwnd\":%s,\"top\":%s,\"parent\":%s,\"class\":%s,\"id\":%ld,\"text\":%s,"
                "\"check\":%d,\"enabled\":%s,%s",
                window == top ? "window" : "control", Handle(window).c_str(), Handle(top).c_str(),
                Handle(GetParent(window)).c_str(), Json(ClassOf(window)).c_str(),
                window == top ? 0L : long(GetDlgCtrlID(window)), Json(TextOf(window)).c_str(), CheckOf(window),
                IsWindowEnabled(window) ? "true" : "false", RectFields(rect).c_str());
    if (window == top)
    {
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        GUITHREADINFO thread{};
        thread.cbSize = sizeof(thread);
        DWORD pid = 0;
        GetGUIThreadInfo(GetWindowThreadProcessId(window, &pid), &thread);
        std::printf(",\"pid\":%lu,\"clientX\":%ld,\"clientY\":%ld,\"clientW\":%ld,\"clientH\":%ld,"
                    "\"focus\":%s,\"active\":%s,\"foreground\":%s",
                    pid, origin.x, origin.y, client.right, client.bottom, Handle(thread.hwndFocus).c_str(),
                    Handle(thread.hwndActive).c_str(), GetForegroundWindow() == window ? "true" : "false");
    }
    std::printf("}\n");
}

int ListWindows()
{
    EnumWindows(
        [](HWND top, LPARAM) -> BOOL {
            if (!IsWindowVisible(top))
                return TRUE;
            PrintWindow(top, top);
            // Descendants in the order of the window list: a parent, then
            // its children from the top of the z-order (creation order).
            EnumChildWindows(
                top,
                [](HWND child, LPARAM top) -> BOOL {
                    if (IsWindowVisible(child))
                        PrintWindow(child, reinterpret_cast<HWND>(top));
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(top));
            return TRUE;
        },
        0);
    return 0;
}

int ListCatalogue()
{
    for (int i = 0; i < kCatalogueSize; ++i)
    {
        const CatalogueEntry& entry = kCatalogue[i];
        std::printf("{\"index\":%d,\"boxText\":%s,\"bundleName\":%s,\"bundlePath\":%s,\"uninstallScriptPath\":%s,"
                    "\"uninstallScript\":%s,\"registryKey\":%s,\"registryName\":%s,\"registrationCommand\":%s}\n",
                    i, Json(std::wstring(entry.boxText)).c_str(), Json(std::string(entry.bundleName)).c_str(),
                    Json(BundlePath(entry)).c_str(), Json(UninstallScriptPath(entry)).c_str(),
                    Json(UninstallScript(entry)).c_str(), Json(RegistryKey(entry)).c_str(),
                    Json(std::string(entry.registryName)).c_str(), Json(RegistrationCommand(entry)).c_str());
    }
    std::printf("{\"batchFile0\":%s,\"licence\":%s}\n", Json(BatchFileName(0)).c_str(),
                Json(std::wstring(kLicenseText)).c_str());
    return 0;
}

// Holds the file as another program would that keeps it open: others may
// read it but not delete, rename or write it.
int Hold(const wchar_t* path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(std::filesystem::path(path)) << "in use";
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        std::printf("{\"held\":false,\"error\":%lu}\n", GetLastError());
        return 1;
    }
    std::printf("{\"held\":true}\n");
    std::fflush(stdout);
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof(buffer), &got, nullptr) && got > 0)
    {
    }
    CloseHandle(file);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    int result = 2;
    if (command == L"windows")
        result = ListWindows();
    else if (command == L"catalogue")
        result = ListCatalogue();
    else if (command == L"hold" && argc == 3)
        result = Hold(argv[2]);
    else
        std::fprintf(stderr, "usage: WizardProbe windows | catalogue | hold PATH\n");
    std::fflush(stdout);
    return result;
}
