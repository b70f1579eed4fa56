#pragma once
// What a check asks of the message box beyond the wire's rules: a press on a machine told lost
// is answered with the lost word again, and two messages that meet before the player looks are
// both read, in turn.
#include <cstdint>
#include <string>
#include <vector>

#include "cycle/game_cycle_check.h"

namespace cycle_check {

// A press of auto play on or of insert on a machine the player was told is lost, judged by what
// follows: within kPressMs of game time the lost box opens again (auto play merely showing off
// tells the player nothing).
class LostPress {
public:
    static constexpr uint32_t kPressMs = AutoPlayPress::kPressMs;

    // Before the press reaches the deck: `what` names it for a failure.
    void Pressed(uint32_t dwNow, const Wire& wire, const char* what)
    {
        if (!wire.LostShown() || m_bOpen)
            return;
        m_bOpen = true;
        m_dwAt = dwNow;
        m_what = what;
    }
    void BoxOpened(bool bLost)
    {
        if (bLost)
            m_bOpen = false;
    }
    // Every frame: the failure, empty when none.
    std::string Look(uint32_t dwNow, const Wire& wire)
    {
        if (!m_bOpen || dwNow - m_dwAt < kPressMs)
            return {};
        m_bOpen = false;
        return "a press of " + m_what + " on a machine told lost (at " + std::to_string(m_dwAt) +
               ") did not tell the player again within " + std::to_string(kPressMs) +
               " ms that the machine is lost" + wire.History();
    }

private:
    bool m_bOpen = false;
    uint32_t m_dwAt = 0;
    std::string m_what;
};

// Two messages that meet: a second box-opening answer delivered while the lost word shows and
// before the player looked. Every message opened is read, in the order it came: the lost word
// first, then the other.
class MeetingMessages {
public:
    // Whether to deliver the second message now: the box shows the lost word, and no meeting was
    // played on this machine yet.
    bool Due(const std::string& shown, const char* pszLost) const
    {
        return !m_bPlayed && shown == pszLost;
    }
    void Played(const char* pszLost)
    {
        m_bPlayed = true;
        m_bReading = true;
        m_read.clear();
        m_lost = pszLost;
    }
    // A message the player read (the box closed on it).
    void Read(const std::string& text)
    {
        if (m_bReading)
            m_read.push_back(text);
    }
    // Once every box was taken: the failure, empty when both messages were read in turn.
    std::string Judge(const Wire& wire)
    {
        if (!m_bReading)
            return {};
        m_bReading = false;
        if (m_read.size() >= 2 && m_read[0] == m_lost && m_read[1] != m_lost)
            return {};
        std::string read;
        for (const std::string& text : m_read)
            read += (read.empty() ? "\"" : ", \"") + text + "\"";
        return "a message that came while the lost word still showed took its place: the "
               "player read " +
               (read.empty() ? std::string("nothing") : read) +
               " where the lost word and then the later message were due" + wire.History();
    }
    // A fresh machine: a meeting may play on it again.
    void Reset() { *this = {}; }

private:
    bool m_bPlayed = false;
    bool m_bReading = false;
    std::string m_lost;
    std::vector<std::string> m_read;
};

}  // namespace cycle_check
