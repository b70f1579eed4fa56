#pragma once
// A cycle check's items (its seeds, corpus inputs and server shapes) split across processes, so
// that each ctest test of the check runs its part within its time. The environment names the part
// (tests/CMakeLists.txt registers one ctest test per part):
// - no CX_CYCLE_SLICE: every item, and the claims over all of them judged on this run's counts
//   (scripts/mutants and a plain run of the test program);
// - CX_CYCLE_SLICE=k/n: the items i with i % n == k; the counts the claims are judged on (the
//   answers each reached while awaited, how the seeds ended) go to a file of CX_CYCLE_SLICE_DIR,
//   and the slice judges no claim;
// - CX_CYCLE_SLICE=all/n: no sliced item; the claims judged on the n slices' counts added up, and
//   the runs that are not sliced run here.
// A claim over every seed stays one claim over every seed: a slice may lack an answer that
// another slice reaches, so no slice judges it on its part alone.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_cycle_check.h"

namespace cycle_slices {

class Slice {
public:
    // The part of the running test from the environment. A slice removes the counts an earlier run
    // of it left, so that a slice that does not finish leaves none for the gathering.
    static Slice OfThisTest()
    {
        Slice slice;
        const char* pszSlice = std::getenv("CX_CYCLE_SLICE");
        int nIndex = 0;
        int nCount = 0;
        char szAll[4] = {};
        if (!pszSlice || !*pszSlice)
            return slice;
        if (std::sscanf(pszSlice, "%3[al]/%d", szAll, &nCount) == 2 &&
            std::string(szAll) == "all" && nCount > 0) {
            slice.m_nCount = nCount;
            slice.m_bGathers = true;
        } else if (std::sscanf(pszSlice, "%d/%d", &nIndex, &nCount) == 2 && nCount > 0 &&
                   nIndex >= 0 && nIndex < nCount) {
            slice.m_nIndex = nIndex;
            slice.m_nCount = nCount;
        } else {
            ADD_FAILURE() << "CX_CYCLE_SLICE=" << pszSlice << " names no part (k/n or all/n)";
            return slice;
        }
        const char* pszDir = std::getenv("CX_CYCLE_SLICE_DIR");
        slice.m_dir = pszDir && *pszDir ? pszDir : "cycle_slices";
        if (!slice.m_bGathers) {
            std::error_code error;
            std::filesystem::create_directories(slice.m_dir, error);
            std::filesystem::remove(slice.File(slice.m_nIndex), error);
        }
        return slice;
    }

    // The sliced item i (numbered from 0 in the test's fixed order) runs in this part.
    bool Has(size_t item) const { return !m_bGathers && int(item % size_t(m_nCount)) == m_nIndex; }
    // What is not sliced runs in the whole run and in the gathering.
    bool RunsUnsliced() const { return m_nCount == 1 || m_bGathers; }
    // " (slice k of n)" for a slice, " (slices added up)" for the gathering, else empty.
    std::string Name() const
    {
        if (m_bGathers)
            return " (" + std::to_string(m_nCount) + " slices added up)";
        if (m_nCount > 1)
            return " (slice " + std::to_string(m_nIndex) + " of " + std::to_string(m_nCount) + ")";
        return {};
    }

    // The counts the test's claims over every item are judged on, in place: a whole run keeps its
    // own (true); a slice writes its own for the gathering and judges nothing (false); the
    // gathering adds up every slice's (true; a slice that left none fails the test, false).
    bool Judges(cycle_check::Coverage& coverage, cycle_check::SeedTally& tally) const
    {
        if (m_nCount == 1 && !m_bGathers)
            return true;
        if (!m_bGathers) {
            std::ofstream out(File(m_nIndex));
            out << "tally";
            for (int n : tally.Counts())
                out << ' ' << n;
            out << '\n' << coverage.Table();
            if (!out.flush())
                ADD_FAILURE() << "the slice's counts were not written: " << File(m_nIndex);
            return false;
        }
        for (int k = 0; k < m_nCount; ++k)
            if (!Add(File(k), coverage, tally)) {
                ADD_FAILURE() << "slice " << k << " of " << m_nCount << " left no counts ("
                              << File(k) << "): it did not run or did not finish";
                return false;
            }
        return true;
    }

private:
    std::filesystem::path File(int nIndex) const
    {
        const testing::TestInfo* pTest = testing::UnitTest::GetInstance()->current_test_info();
        return m_dir / (std::string(pTest->test_suite_name()) + "." + pTest->name() + "." +
                        std::to_string(nIndex) + "of" + std::to_string(m_nCount));
    }
    // One slice's counts added: its tally line, then its coverage table ("id form: count").
    static bool Add(const std::filesystem::path& file, cycle_check::Coverage& coverage,
                    cycle_check::SeedTally& tally)
    {
        std::ifstream in(file);
        std::string line;
        if (!std::getline(in, line) || line.rfind("tally ", 0) != 0)
            return false;
        std::istringstream counts(line.substr(6));
        std::vector<int> added;
        for (int n = 0; counts >> n;)
            added.push_back(n);
        tally.AddCounts(added);
        while (std::getline(in, line)) {
            const size_t space = line.find(' ');
            const size_t colon = line.rfind(": ");
            if (space == std::string::npos || colon == std::string::npos || colon < space)
                return false;
            const uint16_t wId = uint16_t(std::stoi(line.substr(0, space)));
            const std::string form = line.substr(space + 1, colon - space - 1);
            coverage.Expect(wId, form);
            for (int n = std::stoi(line.substr(colon + 2)); n > 0; --n)
                coverage.Reached(wId, form);
            coverage.Confirm();
        }
        return true;
    }

    int m_nIndex = 0;
    int m_nCount = 1;
    bool m_bGathers = false;
    std::filesystem::path m_dir;
};

}  // namespace cycle_slices
