// The CP949 line editor: buffer, byte limit, caret, selection, composition.
// Stands in for: the editing behaviour of the "edit" window class (see line_edit_window.cpp for
//   the window and its messages).
// Not here: clipboard, undo, word-wise caret moves, drawing.

#include "platform/line_editor.h"

namespace platform {
namespace {

// CP949 lead bytes. The trail range 0x41-0xFE overlaps this one, so a byte alone cannot show where
// a character starts; every walk below therefore begins at offset 0.
bool IsLead(uint8_t b)
{
    return b >= 0x81 && b <= 0xFE;
}
// Trail bytes include the ASCII letters, so a lead byte followed by 'A' forms one character.
bool IsTrail(uint8_t b)
{
    return b >= 0x41 && b <= 0xFE;
}

// Length of the character starting at text[pos].
size_t CharLen(std::string_view text, size_t pos)
{
    // A lead byte at the end of the text, or one followed by a byte outside the trail range,
    // counts as one byte: for B0 20, CharLen at 0 is 1.
    if (IsLead(static_cast<uint8_t>(text[pos])) && pos + 1 < text.size() &&
        IsTrail(static_cast<uint8_t>(text[pos + 1])))
        return 2;
    return 1;
}

}  // namespace

void LineEditor::SetLimit(size_t bytes)
{
    // Zero and oversized values both mean the largest limit. Text already held is not cut to a
    // lower limit.
    m_nLimit = (bytes == 0 || bytes > kLargestLimit) ? kLargestLimit : bytes;
}

void LineEditor::SetText(std::string_view text)
{
    std::string clean;
    // Stops at the first character that would pass the limit: with limit 3, 'a' followed by two
    // double-byte characters keeps 'a' and the first pair, 3 bytes.
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharLen(text, i);
        // A lead byte without its trail is skipped, so no lone lead byte enters the buffer.
        if (n == 1 && IsLead(static_cast<uint8_t>(text[i]))) {
            ++i;
            continue;
        }
        if (clean.size() + n > m_nLimit)
            break;
        clean.append(text.substr(i, n));
        i += n;
    }
    m_strText = std::move(clean);
    m_nAnchor = m_nCaret = m_strText.size();
    // A pending lead byte and a shown syllable both refer to the old text, so both are discarded
    // with it.
    m_nPendingLead = -1;
    m_bComposing = false;
    m_nCompLen = 0;
    m_nCompStart = m_nCaret;
}

size_t LineEditor::CharCount() const
{
    size_t count = 0;
    for (size_t i = 0; i < m_strText.size(); i += CharLen(m_strText, i))
        ++count;
    return count;
}

size_t LineEditor::WholePrefix(size_t maxBytes) const
{
    size_t n = 0;
    // Example: 'a' then B0 A1 with maxBytes 2. 'a' fits (n=1), but the pair would reach 3, so the
    // result is 1 and the pair is not split.
    while (n < m_strText.size()) {
        const size_t len = CharLen(m_strText, n);
        if (n + len > maxBytes)
            break;
        n += len;
    }
    return n;
}

size_t LineEditor::Snap(size_t pos) const
{
    if (pos >= m_strText.size())
        return m_strText.size();
    size_t i = 0;
    // Returns the start of the character that contains pos: in B0 A1 'x', pos 1 gives 0 and pos 2
    // gives 2.
    while (i < m_strText.size()) {
        const size_t n = CharLen(m_strText, i);
        if (i + n > pos)
            return i;
        i += n;
    }
    return m_strText.size();
}

size_t LineEditor::CharStartBefore(size_t pos) const
{
    size_t prev = 0;
    // Keeps the last character start below pos. Pos 0 gives 0.
    for (size_t i = 0; i < pos && i < m_strText.size(); i += CharLen(m_strText, i))
        prev = i;
    return prev;
}

size_t LineEditor::CharEndAfter(size_t pos) const
{
    if (pos >= m_strText.size())
        return m_strText.size();
    return pos + CharLen(m_strText, pos);
}

void LineEditor::SetSel(long start, long end)
{
    const auto clamp = [this](long v) {
        // Negative or past-the-end values mean the end of the text. start becomes the anchor and
        // end the caret, so start may exceed end.
        return (v < 0 || static_cast<size_t>(v) > m_strText.size()) ? m_strText.size()
                                                                    : Snap(static_cast<size_t>(v));
    };
    m_nAnchor = clamp(start);
    m_nCaret = clamp(end);
}

void LineEditor::DeleteSelection()
{
    const size_t s = SelStart();
    const size_t e = SelEnd();
    // With an empty selection nothing is erased and the caret stays put.
    m_strText.erase(s, e - s);
    m_nAnchor = m_nCaret = s;
}

bool LineEditor::Insert(std::string_view bytes)
{
    // The limit counts the selection as already gone: with limit 5 and 5 bytes held, 2 of them
    // selected, a 2-byte insert gives 3 + 2 = 5 and goes in. When it does not fit, the text and
    // selection stay unchanged.
    const size_t keep = m_strText.size() - (SelEnd() - SelStart());
    if (keep + bytes.size() > m_nLimit)
        return false;
    DeleteSelection();
    m_strText.insert(m_nCaret, bytes);
    m_nCaret += bytes.size();
    m_nAnchor = m_nCaret;
    return true;
}

bool LineEditor::KeyDown(int vk, bool shift)
{
    // A caret or deletion key ends the syllable in progress where it stands, then acts.
    if (m_bComposing &&
        (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END || vk == VK_DELETE))
        CompositionFinish();
    size_t to = m_nCaret;
    switch (vk) {
    case VK_LEFT:
        // Without Shift, an existing selection collapses to its left end instead of moving the
        // caret a character.
        if (!shift && SelStart() != SelEnd())
            to = SelStart();
        else
            to = m_nCaret > 0 ? CharStartBefore(m_nCaret) : 0;
        break;
    case VK_RIGHT:
        if (!shift && SelStart() != SelEnd())
            to = SelEnd();
        else
            to = CharEndAfter(m_nCaret);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = m_strText.size();
        break;
    case VK_DELETE:
        // With no selection the caret steps over one character, so DeleteSelection removes it; the
        // anchor stays.
        if (SelStart() == SelEnd())
            m_nCaret = CharEndAfter(m_nCaret);
        DeleteSelection();
        return true;
    default:
        return false;
    }
    m_nCaret = to;
    if (!shift)
        m_nAnchor = to;
    return true;
}

void LineEditor::Char(uint8_t byte)
{
    // Typed text while a syllable is still composing: the syllable stays as typed text and the
    // byte follows it, so its place in the buffer can never be shifted by other edits.
    if (m_bComposing)
        CompositionFinish();
    // A byte after a pending lead forms a pair only if it is a trail byte. Otherwise the lead is
    // dropped and the byte is handled on its own, possibly as a new lead.
    if (m_nPendingLead >= 0) {
        const char pair[2] = {static_cast<char>(m_nPendingLead), static_cast<char>(byte)};
        m_nPendingLead = -1;
        if (IsTrail(byte)) {
            Insert(std::string_view(pair, 2));
            return;
        }
    }
    if (IsLead(byte)) {
        m_nPendingLead = byte;
        return;
    }
    // Backspace widens an empty selection back over one whole character, then deletes it; at
    // offset 0 there is nothing to delete.
    if (byte == VK_BACK) {
        if (SelStart() == SelEnd() && m_nCaret > 0)
            m_nAnchor = CharStartBefore(m_nCaret);
        DeleteSelection();
        return;
    }
    if (byte < 0x20 || byte == 0x7F)
        return;
    const char c = static_cast<char>(byte);
    Insert(std::string_view(&c, 1));
}

void LineEditor::RemoveComposition()
{
    // Only a syllable actually in the buffer is erased, and the caret returns to where it began.
    if (m_nCompLen > 0) {
        m_strText.erase(m_nCompStart, m_nCompLen);
        m_nAnchor = m_nCaret = m_nCompStart;
        m_nCompLen = 0;
    }
}

void LineEditor::CompositionStart()
{
    // Password boxes take no composition, so Composing stays false and every update is ignored.
    if (m_bPassword)
        return;
    m_nPendingLead = -1;
    // The syllable replaces the selection, and a half-typed lead byte is discarded.
    DeleteSelection();
    m_bComposing = true;
    m_nCompStart = m_nCaret;
    m_nCompLen = 0;
}

void LineEditor::CompositionUpdate(uint32_t code)
{
    if (!m_bComposing)
        return;
    // The previous syllable is removed first, even when the new code turns out empty or invalid;
    // in that case nothing is shown.
    RemoveComposition();
    char bytes[2];
    size_t n = 0;
    // Two-byte codes split as lead and trail: 0xB0A1 gives B0 and A1. A pair outside the lead and
    // trail ranges shows nothing.
    if (code > 0xFF) {
        bytes[0] = static_cast<char>((code >> 8) & 0xFF);
        bytes[1] = static_cast<char>(code & 0xFF);
        if (!IsLead(static_cast<uint8_t>(bytes[0])) || !IsTrail(static_cast<uint8_t>(bytes[1])))
            return;
        n = 2;
    } else if (code >= 0x20 && code != 0x7F && !IsLead(static_cast<uint8_t>(code))) {
        bytes[0] = static_cast<char>(code);
        n = 1;
    }
    // The syllable goes where the caret or selection is now (a selection set while nothing was
    // shown may have moved it).
    const size_t at = SelStart();
    // When the syllable does not fit the limit, m_nCompLen stays 0, so the next update or end has
    // nothing to remove.
    if (n > 0 && Insert(std::string_view(bytes, n))) {
        m_nCompStart = at;
        m_nCompLen = n;
    }
}

void LineEditor::CompositionFinish()
{
    // Zeroing the length keeps the bytes: RemoveComposition then has nothing to erase.
    m_nCompLen = 0;
    m_bComposing = false;
}

void LineEditor::CompositionEnd()
{
    // The shown syllable is removed; the final text arrives afterwards as Char bytes.
    RemoveComposition();
    m_bComposing = false;
}

}  // namespace platform
