// The parts are simple elements (child ids 1..N) of the window's client object.
#include "PartsAccess.h"

#include "AccessibleBase.h"
#include "Ids.h"
#include "Ole.h"
#include "Records.h"
#include "Spoken.h"
#include "Texts.h"

namespace winaccess {

// Answers MSAA clients for a self-drawn window. WM_GETOBJECT reaches getObject, which makes the
// COM object once and then hands the same one out for later requests. The object keeps no copy of
// the parts: its methods call the owner's describe function afresh, so a part's id is its place in
// the list at that moment. A default action is only noted there and runs later from a timer.
// windowGone cuts the link to the owner, after which the object may live on in clients' hands but
// its accessors answer RPC_E_DISCONNECTED.
class PartsAccessible final : public AccessibleBase
{
public:
    explicit PartsAccessible(PartsAccess *owner) : m_owner(owner) { }
    // The object is reference counted and can outlive its owner, so the back pointer has to be
    // cleared before the owner goes.
    void disconnect() { m_owner = nullptr; }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        // Held in a local because partOf returns a pointer into this list.
        const Parts parts = m_owner->m_describe();
        if (isSelf(child))
            return giveString(parts.name, name);
        const Part *part = partOf(parts, child);
        return part ? giveString(part->name, name) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR *text) override
    {
        if (text)
            *text = nullptr;
        return m_owner ? S_FALSE : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        if (!role)
            return E_POINTER;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        const Parts parts = m_owner->m_describe();
        if (isSelf(child)) {
            setChild(role, parts.role);
            return S_OK;
        }
        const Part *part = partOf(parts, child);
        if (!part)
            return E_INVALIDARG;
        setChild(role, part->role);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        if (!state)
            return E_POINTER;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        const Parts parts = m_owner->m_describe();
        // The client area itself gets no more than this visibility bit; role and focus bits are
        // for parts.
        LONG bits = IsWindowVisible(m_owner->m_window) ? 0 : STATE_SYSTEM_INVISIBLE;
        if (!isSelf(child)) {
            const Part *part = partOf(parts, child);
            if (!part)
                return E_INVALIDARG;
            if (part->role == ROLE_SYSTEM_PUSHBUTTON)
                bits |= STATE_SYSTEM_FOCUSABLE;
            else
                bits |= STATE_SYSTEM_READONLY;
            // The described focus may stay set while another window is active, so the part counts
            // as focused only when this window is in the foreground.
            if (parts.focused == child.lVal && GetForegroundWindow() == m_owner->m_window)
                bits |= STATE_SYSTEM_FOCUSED;
        }
        setChild(state, bits);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        if (action)
            *action = nullptr;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        const Parts parts = m_owner->m_describe();
        const Part *part = partOf(parts, child);
        // The same three conditions guard accDoDefaultAction, so an action is named only where one
        // can be carried out.
        if (!part || part->role != ROLE_SYSTEM_PUSHBUTTON || !m_owner->m_press)
            return S_FALSE;
        return giveString(widen(game::texts::spoken::PressAction), action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return m_owner ? E_NOTIMPL : RPC_E_DISCONNECTED; }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        const Parts parts = m_owner->m_describe();
        const Part *part = partOf(parts, child);
        if (!part || part->role != ROLE_SYSTEM_PUSHBUTTON || !m_owner->m_press)
            return DISP_E_MEMBERNOTFOUND;
        // Pressed from the message loop, as a click would be, once the client has its answer: a
        // press may open a modal picker.
        m_owner->m_pending = int(child.lVal);
        // A second request before the timer fires replaces both the number and the timer, since
        // window and id are the same: asked for 2 and then 3, only 3 is pressed.
        SetTimer(m_owner->m_window, PartsAccess::PressTimer, 0, &PartsAccess::pressNow);
        return S_OK;
    }

private:
    bool connected() const override { return m_owner != nullptr; }
    HWND window() const override { return m_owner->m_window; }
    long childCount() const override { return long(m_owner->m_describe().parts.size()); }
    bool childOnScreen(const VARIANT &child, RECT *rect) const override
    {
        const Parts parts = m_owner->m_describe();
        const Part *part = partOf(parts, child);
        if (!part)
            return false;
        *rect = part->client;
        // The RECT is converted as two points. With the client area's corner at (100, 50) on the
        // screen, a part at {10, 20, 60, 40} becomes {110, 70, 160, 90}.
        MapWindowPoints(m_owner->m_window, nullptr, reinterpret_cast<POINT *>(rect), 2);
        return true;
    }
    LONG childAt(POINT point) const override
    {
        ScreenToClient(m_owner->m_window, &point);
        const Parts parts = m_owner->m_describe();
        // The first part that holds the point wins where rectangles overlap. PtInRect leaves out
        // the right and bottom edges, so parts that touch do not share a pixel.
        for (size_t i = 0; i < parts.parts.size(); ++i) {
            if (PtInRect(&parts.parts[i].client, point))
                return LONG(i + 1);
        }
        return CHILDID_SELF;
    }
    HRESULT stepFrom(const VARIANT &start, long direction, long count, LONG *to) const override
    {
        // A list: the arrows and Tab's order go the same way.
        if (!isChild(start, count))
            return E_INVALIDARG;
        // With three parts, next goes 1, 2, 3 and then 0; previous from 1 gives 0 too. No part has
        // the id 0.
        if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN || direction == NAVDIR_RIGHT)
            *to = start.lVal < count ? start.lVal + 1 : 0;
        else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP || direction == NAVDIR_LEFT)
            *to = start.lVal - 1;
        return S_OK;
    }
    std::optional<LONG> focusedChild() const override { return m_owner->m_describe().focused; }

    // Turns a 1-based child id into an element of the list, or null when isChild refuses it; the
    // subtraction relies on that check. The result is valid only as long as `parts` is.
    static const Part *partOf(const Parts &parts, const VARIANT &child)
    {
        if (!isChild(child, long(parts.parts.size())))
            return nullptr;
        return &parts.parts[size_t(child.lVal - 1)];
    }

    PartsAccess *m_owner;
};

// Without a press function no part offers a default action, buttons included.
PartsAccess::PartsAccess(Describe describe, Press press) : m_describe(std::move(describe)), m_press(std::move(press)) { }

// Does nothing more when WM_DESTROY has already led to windowGone.
PartsAccess::~PartsAccess()
{
    windowGone();
}

bool PartsAccess::getObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    // Only the low 32 bits name the object, so both sides are cut to LONG; a 64-bit lParam may
    // arrive with or without its sign extended.
    if (LONG(lParam) != LONG(OBJID_CLIENT))
        return false;
    if (!m_object) {
        if (!window || !ole().usable())
            return false;
        m_window = window;
        // The timer callback gets a window but no pointer of ours, so it finds this object through
        // the property.
        SetPropW(window, PropName, this);
        m_object = new PartsAccessible(this);
    }
    *result = ole().lresultFromObject(ids::Accessible, wParam, m_object);
    return true;
}

void CALLBACK PartsAccess::pressNow(HWND window, UINT, UINT_PTR timer, DWORD)
{
    // A Windows timer repeats until killed. It is stopped, and the pending number cleared, before
    // the press, because a modal window opened by it runs its own message loop and would let the
    // timer fire again.
    KillTimer(window, timer);
    auto *self = static_cast<PartsAccess *>(GetPropW(window, PropName));
    if (!self || !self->m_pending)
        return;
    const int part = self->m_pending;
    self->m_pending = 0;
    self->m_press(part);
}

void PartsAccess::focusChanged()
{
    if (!m_object)
        return;
    // The part number doubles as the child id in the event. With 0 no part has the keyboard and
    // nothing is sent.
    const int focused = m_describe().focused;
    if (focused > 0)
        NotifyWinEvent(EVENT_OBJECT_FOCUS, m_window, OBJID_CLIENT, focused);
}

void PartsAccess::nameChanged(int part)
{
    if (m_object)
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_window, OBJID_CLIENT, part);
}

// The object is cut off from its owner first, then from its remote clients, and only then is the
// owner's reference released. The timer and the property need m_window, so it is cleared last. A
// repeated call ends at the null m_object.
void PartsAccess::windowGone()
{
    if (!m_object)
        return;
    m_object->disconnect();
    ole().disconnect(m_object, 0);
    m_object->Release();
    m_object = nullptr;
    KillTimer(m_window, PressTimer);
    RemovePropW(m_window, PropName);
    m_window = nullptr;
}

// This and the name functions below convert the core's UTF-8 to the UTF-16 that Part::name holds.
std::wstring leaderListName()
{
    return widen(game::texts::spoken::Leaders);
}

std::wstring leaderRowName(int row, const store::TRecord &record)
{
    return widen(spoken::leaderRow(row, record));
}

std::wstring nameBoxName()
{
    return widen(game::texts::spoken::NameBox);
}

std::wstring newRecordPrompt(int row, int points)
{
    return widen(spoken::newRecordPrompt(row, points));
}

std::wstring swatchName(int tag, unsigned colour)
{
    return widen(spoken::swatchName(tag, colour));
}

std::wstring aboutIconName()
{
    return widen(game::texts::spoken::AboutIcon);
}

} // namespace winaccess
