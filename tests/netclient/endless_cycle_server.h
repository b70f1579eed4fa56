#pragma once
// A server for the player's one machine that grants every spin but never lets a spin cycle
// finish: the dev server's play answers, with the answer to one request of the cycle replaced by
// the test (refused, or never sent). It answers the requests a game sent, one at a time, as the
// protocol client would receive them.
#include <string>
#include <vector>

#include "ByteBuilder.h"
#include "PlayAnswers.h"
#include "PlayMachineKey.h"

namespace netclient_test {

// Where a server breaks the cycle: the request whose answer it replaces (refused with the bytes
// after the key, or never answered when there are none), and what the player is told then.
struct EndlessCycleCase {
    const char* name;
    uint16_t id;
    std::vector<uint8_t> refusal;
    const char* told;
};

class EndlessCycleServer : public devserver::PlaySession {
public:
    // The machine's row: game type, number, credit, the second counter (spins left), score.
    explicit EndlessCycleServer(const devserver::answers::MachineRow& row)
    {
        state.loggedIn = true;
        state.money = 1000000;
        state.machines[0] = row;
    }

    // Answers the request `id` will get from now on: a refusal with the given bytes after the
    // machine key, or none when `refusal` is empty.
    void Replace(uint16_t id, std::vector<uint8_t> refusal)
    {
        m_answers.On(id, [id, refusal](devserver::PlaySession& s, devserver::BodyReader& r) {
            if (refusal.empty())
                return;
            devserver::ByteBuilder body = devserver::KeyedAnswer(id, devserver::ReadMachineKey(r));
            for (uint8_t b : refusal)
                body.U8(b);
            s.Send(body.Take());
        });
    }

    // The answer bodies to the request `id` for the machine, `value` after the key when asked.
    std::vector<devserver::Bytes> Answer(uint16_t id, bool withValue = false, uint32_t value = 0)
    {
        devserver::ByteBuilder request;
        request.U16(id).U8(state.machines[0].gameType).U16(state.machines[0].number);
        if (withValue)
            request.U32(value);
        m_out.clear();
        m_answers.Answer(*this, request.Take());
        return std::move(m_out);
    }

    void Send(devserver::Bytes body) override { m_out.push_back(std::move(body)); }
    void Log(const std::string&) override {}

private:
    devserver::PlayAnswers m_answers = devserver::DefaultPlayAnswers();
    std::vector<devserver::Bytes> m_out;
};

}  // namespace netclient_test
