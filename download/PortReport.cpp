#include "download/PortReport.h"

#include "download/PhasePort.h"
#include "settings/DownloadSettings.h"

namespace {


using TState = TPortDiagnosis::TState;
using TKind = TSerialPortInfo::TKind;

const char *sourceName(TComPortMapping::TSource source)
{
    switch (source) {
    case TComPortMapping::TSource::PortsEntry:
        return "[Ports] entry";
    case TComPortMapping::TSource::Found:
        return "found";
    case TComPortMapping::TSource::Default:
        break;
    }
    return "default";
}

const char *builtInText(TKind kind)
{
    switch (kind) {
    case TKind::Uart: return "built-in UART";
    case TKind::NoUart: return "built-in port without a UART";
    case TKind::Unidentified: return "serial port, nothing more known";
    case TKind::Adapter: break;
    }
    return "";
}

// "FTDI FT232R USB UART, serial A50285BI, USB 0403:6001, driver ftdi_sio"; for a built-in
// port, what is there.
std::string detailsText(const TSerialPortInfo &info)
{
    std::string text;
    const auto add = [&](const std::string &part) {
        if (!part.empty())
            text += (text.empty() ? "" : ", ") + part;
    };
    if (info.kind == TKind::Adapter) {
        add(info.vendor.empty() || info.product.starts_with(info.vendor) ? info.product
                                                                          : info.vendor + " " + info.product);
        add(info.serial.empty() ? "" : "serial " + info.serial);
        add(info.vendorId.empty() || info.productId.empty() ? "" : "USB " + info.vendorId + ":" + info.productId);
    } else {
        add(builtInText(info.kind));
    }
    add(info.driver.empty() ? "" : "driver " + info.driver);
    return text;
}

// "837 (cat), 912 (minicom)"
std::string processesText(const std::vector<TPortHolder> &holders)
{
    std::string text;
    for (const TPortHolder &holder : holders)
        text += (text.empty() ? "" : ", ") + std::to_string(holder.pid) + " (" + holder.name + ")";
    return text;
}

std::string holdersText(const TPortDiagnosis &d)
{
    if (!d.holdersSought)
        return "in use by another program";
    if (d.holders.empty())
        return "held by a process you may not see (another user's)";
    return "held by " + processesText(d.holders);
}

// An adapter that keeps the board's answers for more than a millisecond slows a burn, which
// waits for every echo; Windows lets only Device Manager change it.
std::string latencyText(const std::optional<TSerialPortInfo> &info)
{
    if (!info || !info->latencyMs || *info->latencyMs <= 1)
        return {};
    return "      latency timer " + std::to_string(*info->latencyMs) +
           " ms: each answer of the board waits that long in the adapter; set it to 1 in Device Manager:\n"
           "      the port's Properties, \"Port Settings\", \"Advanced...\", \"Latency Timer (msec)\"\n";
}

std::string permissionText(const TPortReport &report)
{
    const TPortDiagnosis &d = report.diagnosis;
    if (!d.groupMayOpen)
        return "permission denied: its group " + d.group + " may not open it either; only its owner or root may";
    if (!d.userInGroup)
        return "permission denied: the device belongs to group " + d.group + ", and you (" + d.user +
               ") are not in it\n      fix: " + d.fix + "   (then log out and in again)";
    if (!d.sessionInGroup)
        return "permission denied: the device belongs to group " + d.group + "; you (" + d.user +
               ") are in it, but this session began before you joined\n      fix: log out and in again, or " +
               d.fix + " for one shell";
    return "permission denied, though you (" + d.user + ") are in its group " + d.group +
           " (an access control list or security policy refuses)";
}

std::string stateText(const TPortReport &report)
{
    const TPortDiagnosis &d = report.diagnosis;
    switch (d.state) {
    case TState::Free: return "free";
    case TState::Missing: return "missing: no such device";
    case TState::PermissionDenied: return permissionText(report);
    case TState::Busy: return "busy: " + holdersText(d);
    case TState::NoUart: return "no UART behind the node: this port does not exist on this machine";
    case TState::Console: return "used by the system console: the kernel writes its messages there";
    case TState::NotSerial: return "not a serial port";
    case TState::Unusable: return "cannot be opened: " + d.error;
    }
    return d.error;
}

}  // namespace

TPortReport reportOn(const TComPortMapping &mapping)
{
    return {mapping.port, mapping.device, sourceName(mapping.source), mapping.info,
            DiagnosePort(mapping.device, mapping.info)};
}

TPortReport reportOn(const TPortMap &map, const TPortChoice &choice)
{
    if (const auto *path = std::get_if<std::string>(&choice)) {
        const auto info = map.InfoFor(*path);
        return {0, *path, "given", info, DiagnosePort(*path, info)};
    }
    const auto mapping = map.For(std::get<std::uint16_t>(choice));
    return mapping ? reportOn(*mapping) : TPortReport{};
}

std::string reportText(const TPortReport &report)
{
    if (report.device.empty())
        return "no COM port chosen: choose COM1 to " + TDownloadSettings::ComName(TDownloadSettings::kLastComPort) +
               " with --port, or with Port= in the settings file\n";
    std::string heading = report.port ? TDownloadSettings::ComName(report.port) + "  " : "";
    heading += report.device + "  (" + report.source + ")";
    if (report.info) {
        heading += "  " + detailsText(*report.info);
        if (report.info->device != report.device)
            heading += ", " + report.info->device;
    }
    return heading + "\n      " + stateText(report) + "\n" + latencyText(report.info);
}

std::string alsoOpenNote(const TPortChoice &port, TCommandPortMap &ports)
{
    const auto *number = std::get_if<std::uint16_t>(&port);
    const auto mapping = number ? ports.Map().For(*number) : std::nullopt;
    const std::string device = number ? (mapping ? mapping->device : std::string()) : std::get<std::string>(port);
    const std::vector<TPortHolder> holders = device.empty() ? std::vector<TPortHolder>() : OtherHolders(device);
    if (holders.empty())
        return {};
    return device + " is also open in " + processesText(holders) + ", which may take the board's answers";
}

std::string FailureDetails(const std::string &message, const std::string &cause, const TPortChoice &port,
                           TCommandPortMap &ports)
{
    std::string details = cause.empty() ? std::string() : "  " + cause + "\n";
    // A port that would not open says who holds it in its diagnosis; after a failure on the line
    // (one with a cause) a reader of the same port may have taken the board's answers. Failures
    // before the port was touched (the file, the set-up question) have nothing to do with it.
    if (message == kCannotOpenPort)
        details += reportText(reportOn(ports.Map(), port));
    else if (const std::string note = cause.empty() ? std::string() : alsoOpenNote(port, ports); !note.empty())
        details += "  " + note + "\n";
    return details;
}
