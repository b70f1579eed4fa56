#pragma once
// The shell over the program's own protocol client, with the login panel's save.dat in a
// temporary folder and its server port restored afterwards.
#include <memory>

#include "CNetClient.h"
#include "CWndLoginPanel.h"
#include "app/shell_fixture.h"
#include "support/temp_folder.h"

class LoginFixture : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_save = std::make_unique<TempFolder>("logintest");
        CWndLoginPanel::SetSaveFolder(m_save->Slashed());
        m_previousCreator = SetNetClientCreator(CreateProgramNetClient);
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        SetNetClientCreator(m_previousCreator);
        CWndLoginPanel::SetSaveFolder(std::string());
        CWndLoginPanel::SetServerPort(HiNetworkClient::kDefaultPort);
    }

    std::unique_ptr<TempFolder> m_save;
    NetClientCreator m_previousCreator = nullptr;
};
