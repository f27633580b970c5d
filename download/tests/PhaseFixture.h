#pragma once
// A scripted board on a pseudo-terminal and a recording front end pointed at it.
#include "download/tests/RecordingView.h"
#include "download/tests/ScriptedPeer.h"
#include "link/CommCode.h"

#include <gtest/gtest.h>

class PhaseTest : public testing::Test {
protected:
    // Every phase must close its port on every way out: a fresh open has to succeed after it.
    void ExpectPortReleased()
    {
        TCommCode probe;
        EXPECT_NO_THROW(probe.Open(peer.DevicePath(), 9600, 8, 0, 0)) << "the phase left the port open";
    }

    TScriptedPeer peer;
    TRecordingView view{peer.DevicePath()};
};
