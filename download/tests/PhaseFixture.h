#pragma once
// A scripted board on a pseudo-terminal and a recording front end pointed at it.
#include "download/DownloadProgram.h"
#include "download/EDownload.h"
#include "download/tests/RecordingView.h"
#include "download/tests/ScriptedPeer.h"
#include "link/CommCode.h"

#include <gtest/gtest.h>

#include <string>

// How a transfer ended: its message and the cause under it, both empty when it went through.
struct TTransferEnd {
    std::string failure;
    std::string cause;
};

class PhaseTest : public testing::Test {
protected:
    // Every phase must close its port on every way out: a fresh open has to succeed after it.
    void ExpectPortReleased()
    {
        TCommCode probe;
        EXPECT_NO_THROW(probe.Open(peer.DevicePath(), 9600, 8, 0, 0)) << "the phase left the port open";
    }

    TTransferEnd Transfer(const T64k &mem, const TDownloadOptions &options)
    {
        try {
            DownloadProgram(view, mem, options);
        } catch (const EDownload &e) {
            return {e.what(), e.Cause() ? e.Cause()->Text() : ""};
        }
        return {};
    }

    TScriptedPeer peer;
    TRecordingView view{peer.DevicePath()};
};
