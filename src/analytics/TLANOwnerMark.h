#pragma once

#include <string>

// Stands in for the folder lock where the file system keeps no locks (a network home): a file,
// made whole under its own name and linked into place only where none is, names the owning
// process (host, boot, process id and start). A launch takes a mark over once the process it
// names is gone; a mark of another host is taken as alive, since no process there can be seen.
// The holder removes it when it lets go; one left by a kill goes at the next claim. Move-only;
// one thread at a time per object.
class TLANOwnerMark {
public:
    TLANOwnerMark() = default;
    // Claims the mark at `path`.
    explicit TLANOwnerMark(std::string path);
    ~TLANOwnerMark();
    TLANOwnerMark(TLANOwnerMark&& other) noexcept;
    TLANOwnerMark& operator=(TLANOwnerMark&& other) noexcept;
    TLANOwnerMark(const TLANOwnerMark&) = delete;
    TLANOwnerMark& operator=(const TLANOwnerMark&) = delete;

    bool held() const { return m_held; }
    void release();

    // What the mark of this process reads.
    static std::string ownIdentity();

private:
    bool claim();
    // Moves a mark of a process gone out of the way; whether the place is free now.
    bool clearStale();

    std::string m_path;
    bool m_held = false;
};
