#pragma once
// The program's protocol client with the I/O thread's notifications reachable, so that a test or a
// fuzz target can queue events and bodies as the thread does and let Process deliver them.
#include <cstdint>
#include <vector>

#include "CNetClient.h"

class DeliveringNetClient : public CNetClient {
public:
    using NetworkClient::OnClose;
    using NetworkClient::OnConnect;

    void Deliver(const std::vector<uint8_t>& body)
    {
        OnReceive(reinterpret_cast<const char*>(body.data()), static_cast<int>(body.size()));
        Process();
    }
};

inline NetworkClient* CreateDeliveringNetClient()
{
    return new DeliveringNetClient();
}
