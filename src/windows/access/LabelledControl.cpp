// The control's window procedure is wrapped: WM_GETOBJECT for its client object gets the system's
// object inside one of ours that answers the name and passes every other call on.
#include "LabelledControl.h"

#include "Ids.h"
#include "Ole.h"

namespace winaccess {

namespace {

// The window property that leads from a control to its Label. A control without it is not
// labelled.
constexpr wchar_t PropName[] = L"GrimzyLabel";

// Stands in front of the system's object for one control. Only the name and the description of the
// control itself are answered here; its children and all other questions go to the inner object.
class Named final : public IAccessible
{
public:
    // Takes over the caller's reference to `inner`, hence no AddRef here and a Release in the
    // destructor.
    Named(IAccessible *inner, std::wstring name) : m_inner(inner), m_name(std::move(name)) { }
    ~Named() { m_inner->Release(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        // These must lead back to this object: a client given the inner one's IAccessible would
        // read the system's name.
        if (iid == ids::Unknown || iid == ids::Dispatch || iid == ids::Accessible) {
            *out = static_cast<IAccessible *>(this);
            AddRef();
            return S_OK;
        }
        // IEnumVARIANT and the rest are the system object's.
        return m_inner->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0)
            delete this;
        return ULONG(left);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *n) override { return m_inner->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo **t) override { return m_inner->GetTypeInfo(i, l, t); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR *n, UINT c, LCID l, DISPID *d) override
    {
        return m_inner->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS *p, VARIANT *v, EXCEPINFO *e, UINT *a) override
    {
        return m_inner->Invoke(d, r, l, f, p, v, e, a);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **p) override { return m_inner->get_accParent(p); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *n) override { return m_inner->get_accChildCount(n); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch **d) override { return m_inner->get_accChild(c, d); }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        // CHILDID_SELF is 0 and means the control; a child id such as 1 goes to the system's
        // object.
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF)
            return giveString(m_name, name);
        return m_inner->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT c, BSTR *v) override { return m_inner->get_accValue(c, v); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *text) override
    {
        // An empty description counts as none, and the system's answer is given instead.
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF && !description.empty())
            return giveString(description, text);
        return m_inner->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT c, VARIANT *r) override { return m_inner->get_accRole(c, r); }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT c, VARIANT *s) override { return m_inner->get_accState(c, s); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR *h) override { return m_inner->get_accHelp(c, h); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *f, VARIANT c, long *t) override
    {
        return m_inner->get_accHelpTopic(f, c, t);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR *k) override
    {
        return m_inner->get_accKeyboardShortcut(c, k);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *f) override { return m_inner->get_accFocus(f); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *s) override { return m_inner->get_accSelection(s); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR *a) override
    {
        return m_inner->get_accDefaultAction(c, a);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long f, VARIANT c) override { return m_inner->accSelect(f, c); }
    HRESULT STDMETHODCALLTYPE accLocation(long *l, long *t, long *w, long *h, VARIANT c) override
    {
        return m_inner->accLocation(l, t, w, h, c);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT s, VARIANT *e) override { return m_inner->accNavigate(d, s, e); }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *h) override { return m_inner->accHitTest(x, y, h); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override { return m_inner->accDoDefaultAction(c); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR n) override { return m_inner->put_accName(c, n); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR v) override { return m_inner->put_accValue(c, v); }

    // Public because describeControl() changes it while clients may already hold the object.
    std::wstring description;

private:
    IAccessible *m_inner;
    std::wstring m_name;
    // The first reference is the Label's, released when the window goes.
    LONG m_refs = 1;
};

// What one control needs while it is labelled. The window holds it through its property from
// labelControl() until WM_NCDESTROY, where it is deleted.
struct Label
{
    // The procedure the control had before, which still gets the messages not answered here.
    WNDPROC original;
    std::wstring name;
    std::wstring description;
    Named *object = nullptr; // made on the first request
};

LRESULT CALLBACK labelled(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *label = static_cast<Label *>(GetPropW(window, PropName));
    // Copied out because the Label is deleted below, before the last call needs the procedure.
    const WNDPROC original = label->original;
    // Object ids are 32-bit and this one is negative (-4), so lParam is cut to a LONG before
    // comparing; its upper half need not match on 64-bit Windows.
    if (message == WM_GETOBJECT && LONG(lParam) == LONG(OBJID_CLIENT)) {
        const Ole &o = ole();
        // Made once and then reused. When it cannot be made, the message goes on to the original
        // procedure, and the next request tries again.
        if (!label->object && o.usable() && o.standardObject) {
            IAccessible *inner = nullptr;
            if (SUCCEEDED(o.standardObject(window, OBJID_CLIENT, ids::Accessible, reinterpret_cast<void **>(&inner))) && inner)
            {
                label->object = new Named(inner, label->name);
                // A description may have been set before any screen reader asked, so it is copied
                // in now.
                label->object->description = label->description;
            }
        }
        if (label->object)
            return o.lresultFromObject(ids::Accessible, wParam, label->object);
    } else if (message == WM_NCDESTROY) {
        // This is the last message a window gets. The original procedure goes back before the
        // property and the Label do, so that nothing can enter here and find no Label.
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(window, PropName);
        if (label->object) {
            // Cuts off clients in other processes before our reference goes; a reference still
            // held there would otherwise keep the object in use.
            ole().disconnect(label->object, 0);
            label->object->Release();
        }
        delete label;
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

} // namespace

void labelControl(HWND control, std::wstring name)
{
    // Wrapping twice would store this procedure as its own original, and every message would then
    // call itself without end. The first name stays.
    if (!control || GetPropW(control, PropName))
        return;
    auto *label = new Label{nullptr, std::move(name), {}};
    // The property comes before the procedure, which reads the Label without a null check.
    SetPropW(control, PropName, label);
    label->original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&labelled)));
}

void describeControl(HWND control, std::wstring description)
{
    // A control that was never labelled has no Label, and the call does nothing.
    auto *label = control ? static_cast<Label *>(GetPropW(control, PropName)) : nullptr;
    if (!label)
        return;
    // Kept in the Label as well, for an object that is made later.
    label->description = std::move(description);
    if (label->object) {
        label->object->description = label->description;
        // Sent only once the object exists, since before that no client has read a description
        // that could be out of date.
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    }
}

} // namespace winaccess
