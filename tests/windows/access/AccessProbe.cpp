// A screen reader's view of the running game, from a second process in the same Wine prefix:
// what MSAA gives of the board window, then every focus, name-change and live-region event of
// the game's process, one line each, UTF-8, until the board window goes. The Wine tests read the
// lines and press the keys; this program only reports.
//
//   role R · children N · accchildren N · name 0 TEXT · desc 0 TEXT · client X Y W H
//   cell ID NAME|DESCRIPTION · loc ID X Y W H · state ID HEX · hit X Y ID|none
//   nav ID DIR ID|none · ready · event focus|name|live OBJECT CHILD NAME STATE
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void print(const std::wstring &line)
{
    const std::wstring withEnd = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), int(withEnd.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), int(withEnd.size()), bytes.data(), size, nullptr, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    fflush(stdout);
}

VARIANT child(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring take(BSTR text)
{
    std::wstring s = text ? std::wstring(text, SysStringLen(text)) : L"";
    SysFreeString(text);
    return s;
}

std::wstring nameOf(IAccessible *acc, LONG id)
{
    BSTR name = nullptr;
    return SUCCEEDED(acc->get_accName(child(id), &name)) ? take(name) : L"(no name)";
}

std::wstring descriptionOf(IAccessible *acc, LONG id)
{
    BSTR text = nullptr;
    return SUCCEEDED(acc->get_accDescription(child(id), &text)) ? take(text) : L"(none)";
}

std::wstring num(long n)
{
    return std::to_wstring(n);
}

std::wstring idOrNone(const VARIANT &v)
{
    return v.vt == VT_I4 ? num(v.lVal) : L"none";
}

struct Raw
{
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
};
// Events wait here, in the order they came, and are read from the loop: a client that read an
// object inside the callback would take the next events in its own calls, out of order.
std::vector<Raw> waiting;

void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG childId, DWORD, DWORD)
{
    if (event == EVENT_OBJECT_FOCUS || event == EVENT_OBJECT_NAMECHANGE || event == EVENT_OBJECT_LIVEREGIONCHANGED)
        waiting.push_back({event, window, object, childId});
}

void report(const Raw &raw)
{
    const wchar_t *kind = raw.event == EVENT_OBJECT_FOCUS ? L"focus"
        : raw.event == EVENT_OBJECT_NAMECHANGE           ? L"name"
                                                         : L"live";
    IAccessible *acc = nullptr;
    VARIANT which;
    VariantInit(&which);
    std::wstring name = L"(no object)";
    long state = -1;
    if (SUCCEEDED(AccessibleObjectFromEvent(raw.window, DWORD(raw.object), DWORD(raw.child), &acc, &which)) && acc) {
        BSTR text = nullptr;
        name = SUCCEEDED(acc->get_accName(which, &text)) ? take(text) : L"(no name)";
        VARIANT st;
        VariantInit(&st);
        if (SUCCEEDED(acc->get_accState(which, &st)) && st.vt == VT_I4)
            state = st.lVal;
        acc->Release();
    }
    wchar_t hex[16];
    swprintf(hex, 16, L"%lx", static_cast<unsigned long>(state));
    print(std::wstring(L"event ") + kind + L" " + num(raw.object) + L" " + num(raw.child) + L" " + name + L"\t" + hex);
}

// Every event of the game's process until `window` goes, reported in the order they came.
int watch(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, onEvent, pid, 0, WINEVENT_OUTOFCONTEXT);
    print(hook ? L"ready" : L"error no hook");
    while (hook && IsWindow(window)) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        for (size_t next = 0; next < waiting.size(); ++next)
            report(Raw(waiting[next])); // a copy: reading may add to the list
        waiting.clear();
        // Woken by the next event's message, or now and then to see whether the game is still there.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
    }
    if (hook)
        UnhookWinEvent(hook);
    print(L"end");
    return hook ? 0 : 1;
}

HWND waitForWindow(const wchar_t *className, const wchar_t *caption)
{
    HWND found = nullptr;
    for (int tries = 0; !found && tries < 400; ++tries) {
        found = FindWindowW(className, caption);
        if (!found)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return found;
}

// A small window: its client object and each child's role, name, place and state.
int readWindow(const wchar_t *caption)
{
    const HWND window = waitForWindow(nullptr, caption);
    IAccessible *acc = nullptr;
    if (!window
        || FAILED(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void **>(&acc)))
        || !acc) {
        print(L"error no window");
        return 1;
    }
    VARIANT role;
    VariantInit(&role);
    acc->get_accRole(child(CHILDID_SELF), &role);
    print(L"role " + idOrNone(role));
    print(L"name 0 " + nameOf(acc, CHILDID_SELF));
    long count = 0;
    acc->get_accChildCount(&count);
    print(L"children " + num(count));
    long x = 0, y = 0, w = 0, h = 0;
    acc->accLocation(&x, &y, &w, &h, child(CHILDID_SELF));
    print(L"client " + num(x) + L" " + num(y) + L" " + num(w) + L" " + num(h));
    for (LONG id = 1; id <= count; ++id) {
        VARIANT role;
        VariantInit(&role);
        acc->get_accRole(child(id), &role);
        long cx = 0, cy = 0, cw = 0, ch = 0;
        acc->accLocation(&cx, &cy, &cw, &ch, child(id));
        VARIANT hit;
        VariantInit(&hit);
        acc->accHitTest(cx + cw / 2, cy + ch / 2, &hit);
        print(L"part " + num(id) + L" " + idOrNone(role) + L" " + num(cx - x) + L" " + num(cy - y) + L" " + num(cw)
              + L" " + num(ch) + L" " + idOrNone(hit) + L" " + nameOf(acc, id));
    }
    // The window's child windows too (the leader table's name box), as the system shows them.
    for (HWND inner = GetWindow(window, GW_CHILD); inner; inner = GetWindow(inner, GW_HWNDNEXT)) {
        IAccessible *box = nullptr;
        if (SUCCEEDED(AccessibleObjectFromWindow(inner, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void **>(&box))) && box) {
            VARIANT boxRole;
            VariantInit(&boxRole);
            box->get_accRole(child(CHILDID_SELF), &boxRole);
            print(L"inner " + idOrNone(boxRole) + L" " + (IsWindowVisible(inner) ? L"shown " : L"hidden ")
                  + nameOf(box, CHILDID_SELF) + L"|" + descriptionOf(box, CHILDID_SELF));
            box->Release();
        }
    }
    acc->Release();
    return watch(window);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    OleInitialize(nullptr);
    if (argc > 1)
        return readWindow(argv[1]);
    const HWND board = waitForWindow(L"GrimzyMain", nullptr);
    if (!board) {
        print(L"error no board window");
        return 1;
    }
    IAccessible *acc = nullptr;
    if (FAILED(AccessibleObjectFromWindow(board, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void **>(&acc))) || !acc) {
        print(L"error no accessible object");
        return 1;
    }
    VARIANT role;
    VariantInit(&role);
    acc->get_accRole(child(CHILDID_SELF), &role);
    print(L"role " + idOrNone(role));
    long count = 0;
    acc->get_accChildCount(&count);
    print(L"children " + num(count));
    print(L"name 0 " + nameOf(acc, CHILDID_SELF));
    print(L"desc 0 " + descriptionOf(acc, CHILDID_SELF));
    {
        VARIANT many[700];
        LONG got = 0;
        AccessibleChildren(acc, 0, 700, many, &got);
        print(L"accchildren " + num(got));
    }
    long x = 0, y = 0, w = 0, h = 0;
    acc->accLocation(&x, &y, &w, &h, child(CHILDID_SELF));
    print(L"client " + num(x) + L" " + num(y) + L" " + num(w) + L" " + num(h));
    for (LONG id = 1; id <= count; ++id) {
        print(L"cell " + num(id) + L" " + nameOf(acc, id) + L"|" + descriptionOf(acc, id));
        VARIANT role;
        VariantInit(&role);
        acc->get_accRole(child(id), &role);
        long cx = 0, cy = 0, cw = 0, ch = 0;
        acc->accLocation(&cx, &cy, &cw, &ch, child(id));
        print(L"loc " + num(id) + L" " + num(cx) + L" " + num(cy) + L" " + num(cw) + L" " + num(ch) + L" "
              + idOrNone(role));
        VARIANT hit;
        VariantInit(&hit);
        acc->accHitTest(cx + cw / 2, cy + ch / 2, &hit);
        print(L"hit " + num(cx + cw / 2) + L" " + num(cy + ch / 2) + L" " + idOrNone(hit));
    }
    {
        VARIANT hit;
        VariantInit(&hit);
        acc->accHitTest(x - 5, y - 5, &hit);
        print(L"hit " + num(x - 5) + L" " + num(y - 5) + L" " + idOrNone(hit));
    }
    const struct { long dir; const wchar_t *word; } directions[] = {
        {NAVDIR_LEFT, L"left"}, {NAVDIR_RIGHT, L"right"}, {NAVDIR_UP, L"up"}, {NAVDIR_DOWN, L"down"},
        {NAVDIR_NEXT, L"next"}, {NAVDIR_PREVIOUS, L"previous"}, {NAVDIR_FIRSTCHILD, L"first"},
        {NAVDIR_LASTCHILD, L"last"}};
    for (const LONG id : {LONG(CHILDID_SELF), LONG(1), LONG(30), LONG(38), LONG(571), LONG(600)}) {
        for (const auto &d : directions) {
            VARIANT to;
            VariantInit(&to);
            acc->accNavigate(d.dir, child(id), &to);
            print(L"nav " + num(id) + L" " + d.word + L" " + idOrNone(to));
        }
    }

    acc->Release();
    const int result = watch(board);
    OleUninitialize();
    return result;
}
