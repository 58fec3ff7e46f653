// What the game's own accessible objects share: COM's reference count and interface query, an
// IDispatch that offers no type information (clients call IAccessible's methods themselves), no
// help, help topic, keyboard shortcut or value for any part, and what a window's client object
// with simple elements for children (child ids 1..count) answers the same way whatever the parts
// are: their count, place, hit test and navigation, the focus and the selection.
#pragma once

#include "Ids.h"
#include "Ole.h"

#include <windows.h>
#include <oleacc.h>

#include <optional>

namespace winaccess {

class AccessibleBase : public IAccessible
{
public:
    virtual ~AccessibleBase() = default;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == ids::Unknown || iid == ids::Dispatch || iid == ids::Accessible) {
            *out = static_cast<IAccessible *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

    // IDispatch: none
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }

    // IAccessible, what no object of the game has
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR *help) override
    {
        if (help)
            *help = nullptr;
        return connected() ? S_FALSE : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT, long *topic) override
    {
        if (file)
            *file = nullptr;
        if (topic)
            *topic = 0;
        return connected() ? S_FALSE : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR *keys) override
    {
        if (keys)
            *keys = nullptr;
        return connected() ? S_FALSE : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR *value) override
    {
        if (value)
            *value = nullptr;
        return connected() ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

    // IAccessible, the client object: the window's, and its children
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override
    {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        if (!connected())
            return RPC_E_DISCONNECTED;
        return ole().objectFromWindow(window(), DWORD(OBJID_WINDOW), ids::Dispatch,
                                      reinterpret_cast<void **>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override
    {
        if (!count)
            return E_POINTER;
        if (!connected())
            return RPC_E_DISCONNECTED;
        *count = childCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!connected())
            return RPC_E_DISCONNECTED;
        // The children are simple elements: their parent answers for them.
        return isChild(child, childCount()) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *focus) override
    {
        if (const HRESULT ready = emptied(focus); FAILED(ready))
            return ready;
        return give(focus, GetFocus() == window() ? focusedChild() : std::nullopt);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *selection) override
    {
        if (const HRESULT ready = emptied(selection); FAILED(ready))
            return ready;
        return give(selection, selectedChild());
    }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height, VARIANT child) override
    {
        if (!left || !top || !width || !height)
            return E_POINTER;
        if (!connected())
            return RPC_E_DISCONNECTED;
        RECT rect = clientOnScreen(window());
        if (!isSelf(child) && !childOnScreen(child, &rect))
            return E_INVALIDARG;
        *left = rect.left;
        *top = rect.top;
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override
    {
        if (const HRESULT ready = emptied(end); FAILED(ready))
            return ready;
        const long count = childCount();
        LONG to = 0;
        if (isSelf(start)) {
            to = direction == NAVDIR_FIRSTCHILD ? 1 : direction == NAVDIR_LASTCHILD ? count : 0;
        } else {
            const HRESULT stepped = stepFrom(start, direction, count, &to);
            if (FAILED(stepped))
                return stepped;
        }
        if (to < 1 || to > count)
            return S_FALSE;
        setChild(end, to);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *hit) override
    {
        if (const HRESULT ready = emptied(hit); FAILED(ready))
            return ready;
        const RECT client = clientOnScreen(window());
        const POINT point = {x, y};
        if (!PtInRect(&client, point))
            return S_FALSE;
        setChild(hit, childAt(point));
        return S_OK;
    }

protected:
    // False once the window the object speaks for is gone: every call then says so.
    virtual bool connected() const = 0;
    // What follows is asked only while the object is connected.
    virtual HWND window() const = 0; // the window whose client area the object is
    virtual long childCount() const = 0;
    // Where `child` is on the screen: false when it is none of the object's children.
    virtual bool childOnScreen(const VARIANT &child, RECT *rect) const = 0;
    // The child under `point` of the screen, which is in the client area; CHILDID_SELF when none.
    virtual LONG childAt(POINT point) const = 0;
    // The child one step in `direction` from the child `start` (not CHILDID_SELF) of `count`
    // children: 0 when there is none that way, E_INVALIDARG for a start or direction the object
    // does not have.
    virtual HRESULT stepFrom(const VARIANT &start, long direction, long count, LONG *to) const = 0;
    // The part with the keyboard's focus while the window has it (CHILDID_SELF: the object), the
    // selected part: none when there is none.
    virtual std::optional<LONG> focusedChild() const = 0;
    virtual std::optional<LONG> selectedChild() const { return std::nullopt; }

    // How a call that answers in `out` begins: E_POINTER without one; else `out` emptied, and
    // RPC_E_DISCONNECTED once the window is gone.
    HRESULT emptied(VARIANT *out) const
    {
        if (!out)
            return E_POINTER;
        out->vt = VT_EMPTY;
        return connected() ? S_OK : RPC_E_DISCONNECTED;
    }
    static bool isSelf(const VARIANT &child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
    static bool isChild(const VARIANT &child, long count)
    {
        return child.vt == VT_I4 && child.lVal >= 1 && child.lVal <= count;
    }

private:
    static HRESULT give(VARIANT *v, std::optional<LONG> child)
    {
        if (!child)
            return S_FALSE;
        setChild(v, *child);
        return S_OK;
    }

    LONG m_refs = 1;
};

} // namespace winaccess
