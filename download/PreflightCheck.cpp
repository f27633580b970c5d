#include "download/PreflightCheck.h"

std::vector<std::string> TPreflightCheck::ProblemTexts() const
{
    std::vector<std::string> texts;
    for (const TDamagedRecord &record : Damaged)
        texts.push_back(record.Text());
    for (const std::string &text : Landing.ProblemTexts())
        texts.push_back(text);
    return texts;
}

TPreflightCheck CheckBeforeSending(std::vector<TDamagedRecord> damaged, const T64k &mem, bool burn)
{
    return {std::move(damaged), CheckLanding(mem, burn)};
}
