#pragma once

class QFile;

// Files the program writes on the micro SD card, which anyone may have
// prepared: whatever stands at the name (a link planted there, a file) is
// removed, never followed or written through, and the file is created anew;
// the open fails if anything else takes the name meanwhile.
class CardFile
{
public:
    // Opens `file` (its name set) for writing as a new regular file. Once
    // open, `file` works on the descriptor: reopen the name with a new QFile.
    static bool create(QFile* file);
};
