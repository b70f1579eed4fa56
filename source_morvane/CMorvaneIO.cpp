/*
 * Connects the game's clock, drawing, text, sound and power-off calls to the platform and engine
 * classes. Images are cut from a sprite by a source rectangle, text is drawn one font height tall,
 * and sounds play or stop only when present. A missing sprite, font, text or sound turns the call
 * into nothing.
 */
#include "CMorvaneIO.h"

#include "CX2DSprite.h"
#include "CXFont.h"
#include "CXLog.h"
#include "CXSound.h"
#include "platform/clock.h"
#include "platform/window.h"

uint32_t CMorvaneIO::Now()
{
    return platform::TickCount();
}

void CMorvaneIO::DrawImage(int32_t, CX2DSprite* sprite, float x, float y, const MorvaneRect& source)
{
    if (!sprite)
        return;
    // Right and bottom edges become width and height: {147,0,294,149} cuts 147 by 149 starting at
    // x 147.
    sprite->SetTextureRect(source.left, source.top, source.right - source.left,
                           source.bottom - source.top);
    sprite->Render(x, y);
}

void CMorvaneIO::DrawText(const char* text, int32_t x, int32_t y, int32_t width, uint32_t argb)
{
    if (!m_pFont || !text)
        return;
    const uint32_t colour = argb;
    m_pFont->DrawText(text, float(x), float(y), float(width), float(m_pFont->GetHeight()), colour,
                      0);
}

void CMorvaneIO::PlaySound(int32_t, CXSound* sound, bool loop)
{
    if (sound)
        sound->Play(loop, false);
}

void CMorvaneIO::StopSound(int32_t, CXSound* sound)
{
    if (sound)
        sound->StopAll(true);
}

CX2DSprite* CMorvaneIO::NewSprite()
{
    return new CX2DSprite;
}

bool CMorvaneIO::RegisterPath(const char*)
{
    // Always answers false; no path is registered.
    return false;
}

bool MorvaneClipSource(MorvaneRect& source, float width, float height)
{
    // A rectangle starting outside the image is refused; otherwise the right and bottom edges are
    // trimmed to the image, so width 300 turns {250,0,400,10} into {250,0,300,10}.
    if (source.left < 0 || source.top < 0 || source.left >= width || source.top >= height)
        return false;
    if (source.right > width)
        source.right = width;
    if (source.bottom > height)
        source.bottom = height;
    return source.right > source.left && source.bottom > source.top;
}

void CMorvaneIO::PowerOff()
{
    // A cabinet switched itself off here; a player's computer is never switched off.
    CXLog::SystemLog().Write(
        CX_SOURCE_FILE, "CMorvaneIO::PowerOff", __LINE__,
        "machine power-off requested: the program ends, the computer stays on.");
    // Quit code 0 ends the program's message loop, not the machine.
    platform::PostQuitMessage(0);
}
