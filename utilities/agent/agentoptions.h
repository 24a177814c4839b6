#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the command line asks of the pairing agent.
struct AgentOptions
{
    std::string adapter;
    std::string agentPath;
    std::string capability = "DisplayYesNo";
    int delay = 0;
    bool reject = false;
    std::string passkey;
    std::optional<std::string> device;
};

enum class AgentCommand { Run, Help, Usage, InvalidPath };

AgentCommand parseAgentOptions(int argc, char** argv, AgentOptions& options);
void printAgentUsage();

// The numeric passkey: the value of the text's leading decimal digits, 0 when
// there are none, the largest 32-bit value when they do not fit.
uint32_t passkeyNumber(const std::string& passkey);
