#include "cli/PortReport.h"

#include <cstdio>

namespace {

using TState = TPortDiagnosis::TState;
using TKind = TSerialPortInfo::TKind;

const char *kindName(TKind kind)
{
    switch (kind) {
    case TKind::Uart:
        return "uart";
    case TKind::NoUart:
        return "no-uart";
    case TKind::Unidentified:
        return "unidentified";
    case TKind::Adapter:
        break;
    }
    return "adapter";
}

const char *stateName(TState state)
{
    switch (state) {
    case TState::Free: return "free";
    case TState::Missing: return "missing";
    case TState::PermissionDenied: return "permission-denied";
    case TState::Busy: return "busy";
    case TState::NoUart: return "no-uart";
    case TState::Console: return "console";
    case TState::NotSerial: return "not-serial";
    case TState::Unusable: return "unusable";
    }
    return "unusable";
}

std::string jsonBool(bool value)
{
    return value ? "true" : "false";
}

std::string infoJson(const std::optional<TSerialPortInfo> &info)
{
    if (!info)
        return "null";
    return "{\"kind\": " + jsonString(kindName(info->kind)) + ", \"device\": " + jsonString(info->device) +
           ", \"stableName\": " + jsonString(info->stableName) + ", \"vendor\": " + jsonString(info->vendor) +
           ", \"product\": " + jsonString(info->product) + ", \"serial\": " + jsonString(info->serial) +
           ", \"driver\": " + jsonString(info->driver) + ", \"vendorId\": " + jsonString(info->vendorId) +
           ", \"productId\": " + jsonString(info->productId) +
           ", \"latencyMs\": " + (info->latencyMs ? std::to_string(*info->latencyMs) : std::string("null")) + "}";
}

std::string diagnosisJson(const TPortDiagnosis &d)
{
    std::string json = "\"state\": " + jsonString(stateName(d.state));
    if (d.state == TState::Unusable || d.state == TState::Missing)
        json += ", \"error\": " + jsonString(d.error);
    if (d.state == TState::PermissionDenied)
        json += ", \"group\": " + jsonString(d.group) + ", \"groupMayOpen\": " + jsonBool(d.groupMayOpen) +
                ", \"user\": " + jsonString(d.user) + ", \"userInGroup\": " + jsonBool(d.userInGroup) +
                ", \"sessionInGroup\": " + jsonBool(d.sessionInGroup) + ", \"fix\": " + jsonString(d.fix);
    if (d.state == TState::Busy) {
        json += ", \"holders\": [";
        for (std::size_t i = 0; i < d.holders.size(); ++i)
            json += std::string(i ? ", " : "") + "{\"pid\": " + std::to_string(d.holders[i].pid) +
                    ", \"name\": " + jsonString(d.holders[i].name) + "}";
        json += "]";
    }
    return json;
}

}  // namespace

std::string reportJson(const TPortReport &report)
{
    return "{\"port\": " + (report.port ? std::to_string(report.port) : std::string("null")) +
           ", \"device\": " + jsonString(report.device) + ", \"source\": " + jsonString(report.source) +
           ", \"found\": " + infoJson(report.info) + ", " + diagnosisJson(report.diagnosis) + "}";
}

void printFailure(const std::string &message, const std::string &cause, const TPortChoice &port,
                  TCommandPortMap &ports)
{
    std::fprintf(stderr, "%s\n%s", message.c_str(), FailureDetails(message, cause, port, ports).c_str());
}
