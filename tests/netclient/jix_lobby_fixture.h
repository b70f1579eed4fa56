#pragma once
// The lobby fixture with the protocol client installed and the Jix game registered for type 1;
// the games start without their files (the loaders only register them).

#include "CJix.h"
#include "CXFileLoad.h"
#include "netclient_lobby_fixture.h"

namespace netclient_test {

class JixLobbyTest : public NetClientLobbyTest {
protected:
    void SetUp() override
    {
        NetClientLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        RegisterJixGameType();
        g_pFileLoad->SetRegisterOnly(true);
    }
};

}  // namespace netclient_test
