#pragma once
// What the About box says about the program's makers, and where its two links lead. The
// workshop and its addresses are placeholders on the reserved example domain.
inline constexpr char kVersionText[] = "Version XP 2006:   2 September, 2006";
inline constexpr char kContactEmail[] = "dev@quillon.example";
inline constexpr char kMakerWebPage[] = "http://www.quillon.example/";
inline constexpr char kAuthorCredit[] = "By the Quillon workshop";
// The credit for the earlier program this one builds on: a caption line and a name line.
inline constexpr char kEarlierProgramCaption[] = "Based on the";
inline constexpr char kEarlierProgramName[] = "quillon.example bootstrap loader";
