/*
 * Holds the library's scramble key and its table of stored position names as constants with
 * internal linkage, and hands both out by const reference. Callers get the key as a byte vector
 * built once on first use, and the table as the array itself. Every row pairs the name an archive
 * stores a position under with that position's code. The row order and the key bytes must match
 * the archives the library was built with.
 */
#include "LibrarySettings.h"

namespace LibrarySettings
{
namespace
{
    // Written by tools/irlibrary/generate_library_settings.py. Every archive of the
    // library was scrambled and named with these values: never edit them by hand.
    constexpr char keyText[] =
        "vqjxxvbothd0wtflhbmuaptt0zn3x0pdqxryon8j1dybv7zxg02vdhldsun7av8b"
        "ppxx71c9jeqqa3qifpuw23ydesok50llsd9d2veyx0gsaxmknuj0ewu1rfc048tt"
        "p08kftt6ol1yxm13bpagxiuwp7317bd9g2lbc7rd0sma2sllqyckgavjsg9u5xwq"
        "xnizwkra4uzepz1qssk3843wu9taheaka90atzl8rtfkbh2dewio4uje5sgz278v"
        "65e54x59g3awm3tvw78ujk329m2wykp4ilsanj7c3c4bhoqmaz4ftv82hnlnh61q"
        "x7m0uel9ui8hvqin2xh6d29o3vjmqzmjciz73s0vead2by89b61cua0zbb5a2odu"
        "pcivdm3rdzcuu1fgm1hd8035bxt1etsh6dhiwn6kvxhv04hexczyr4vmkb86w04n"
        "kth169dxncwjxcpdxf487hus5qrt22u5po328btvijsm2a30ou4y3vvqm1zh85hj"
        "mjri6surik1d64ozhvalp7t5btfee7vf6x30fov6kr8i1edwlj5uqsohgr9d5ide"
        "uaui5t4v6jfgg9kbw6f6hgshd0vlh5kavbw3lf1blo3bw0bjuxgaa9liib9msryr"
        "gs99tq2dpa8kxxo68uov65g0f2e6iflxutnrecp9bsak5i2zkvgss4zip4l20wv1"
        "7vkdj2frpx87vbljomsxujcz6xwii4apkgsa8gqpao9ce178k5mh9u046vgsl0my"
        "485hdu23ua7g8w0wufmcv0lsauywyl47wwl2yxtqg7wjcb3m657lr12tws1lmctd"
        "27frze58fhqr1z6db0u7lw54v8z251ntoh7de77w9w9vreu4srg38v02zdaqwbqy"
        "hz3alf3snqdtxquzg3n19529wnhzycp506b8j1kad8ittkpkm2mc1nwtc9z17ujc"
        "d0471pe4cuhji7oyojkzi6rzaxs6aucnx82ghqq2p5dinto5anbgloouunzk8l3b";

    // Rows run by distance (Z00, Z01, Z02), then lateral place (XL06 down to XL01, XC00, XR01 up
    // to XR06), then angle (W00 to W02): 3 x 13 x 3 = 117. A code's row is therefore distance * 39
    // + lateral * 3 + angle, with the lateral index counted from XL06 as 0. For example,
    // "Z01_XL03_W02" is 1 * 39 + 3 * 3 + 2 = row 50. Inserting, dropping or reordering a row
    // changes the stored name paired with every later code.
    constexpr std::array<StoredPosition, 117> positions { {
        { "1cs1h9lpfdr", "Z00_XL06_W00" },
        { "n2kpmcxd9lf", "Z00_XL06_W01" },
        { "jx4bwatipyk", "Z00_XL06_W02" },
        { "2wvb8fcpddi", "Z00_XL05_W00" },
        { "og8mdh248mz", "Z00_XL05_W01" },
        { "f2b35qfw7d8", "Z00_XL05_W02" },
        { "l65zimo42tg", "Z00_XL04_W00" },
        { "3rc10lr8ubz", "Z00_XL04_W01" },
        { "9d5t6vldxwk", "Z00_XL04_W02" },
        { "1s5w9gh413x", "Z00_XL03_W00" },
        { "1aw0mxutg2g", "Z00_XL03_W01" },
        { "zj8ccvbkm0o", "Z00_XL03_W02" },
        { "lh2ho6rpm1n", "Z00_XL02_W00" },
        { "170t4sxt5l4", "Z00_XL02_W01" },
        { "toao1kww0tg", "Z00_XL02_W02" },
        { "g3i8ueid06m", "Z00_XL01_W00" },
        { "kbts33z7adi", "Z00_XL01_W01" },
        { "ao3ynud9xai", "Z00_XL01_W02" },
        { "6i1va7lyui2", "Z00_XC00_W00" },
        { "1rcbajy8c13", "Z00_XC00_W01" },
        { "yq33dn9fmim", "Z00_XC00_W02" },
        { "8854utfb9jy", "Z00_XR01_W00" },
        { "dy78s372xj6", "Z00_XR01_W01" },
        { "qqzn17uv9sx", "Z00_XR01_W02" },
        { "o5y80gy2fqc", "Z00_XR02_W00" },
        { "r5fm4874nx8", "Z00_XR02_W01" },
        { "45fkjcssytp", "Z00_XR02_W02" },
        { "gffnwoeemjc", "Z00_XR03_W00" },
        { "wa2rdf3sep8", "Z00_XR03_W01" },
        { "on3fakc9yy7", "Z00_XR03_W02" },
        { "wswexv23ijl", "Z00_XR04_W00" },
        { "q31xgz3lqo2", "Z00_XR04_W01" },
        { "jmf68b5z1hs", "Z00_XR04_W02" },
        { "ui0qfju2w5s", "Z00_XR05_W00" },
        { "yk2z9medc1h", "Z00_XR05_W01" },
        { "70d08asckl3", "Z00_XR05_W02" },
        { "cy0s1b9b2k1", "Z00_XR06_W00" },
        { "boqij60tkx8", "Z00_XR06_W01" },
        { "crygvg898bx", "Z00_XR06_W02" },
        { "pma8ebhu642", "Z01_XL06_W00" },
        { "ls70isn21mg", "Z01_XL06_W01" },
        { "d3jileick04", "Z01_XL06_W02" },
        { "8n86b5fsb19", "Z01_XL05_W00" },
        { "si0o242yy7e", "Z01_XL05_W01" },
        { "7euj3k1imsp", "Z01_XL05_W02" },
        { "2vt6h9448ms", "Z01_XL04_W00" },
        { "x8kfl8phdgv", "Z01_XL04_W01" },
        { "32ssu00mz1o", "Z01_XL04_W02" },
        { "dxrqtavmf7t", "Z01_XL03_W00" },
        { "sz7br8seozu", "Z01_XL03_W01" },
        { "2kpqirl8b7t", "Z01_XL03_W02" },
        { "a47xeliyfus", "Z01_XL02_W00" },
        { "seu8lwwhmik", "Z01_XL02_W01" },
        { "ognsejgkgls", "Z01_XL02_W02" },
        { "12ho47cd2tl", "Z01_XL01_W00" },
        { "po1o0lv8w76", "Z01_XL01_W01" },
        { "417zwmi5g5b", "Z01_XL01_W02" },
        { "im7q2bn77r7", "Z01_XC00_W00" },
        { "vf8tg9ad551", "Z01_XC00_W01" },
        { "xqbdnorhhfp", "Z01_XC00_W02" },
        { "ppzbeov6u00", "Z01_XR01_W00" },
        { "x436ekrxn7p", "Z01_XR01_W01" },
        { "hnyqgqvz1yj", "Z01_XR01_W02" },
        { "ww2tekhp4f4", "Z01_XR02_W00" },
        { "em44esycaem", "Z01_XR02_W01" },
        { "x3lkv6ysnjc", "Z01_XR02_W02" },
        { "7g8dx9l9fka", "Z01_XR03_W00" },
        { "5amowpjy9nq", "Z01_XR03_W01" },
        { "x0d23foldq2", "Z01_XR03_W02" },
        { "i8w1n2c3jnk", "Z01_XR04_W00" },
        { "upret3xzhel", "Z01_XR04_W01" },
        { "8x1ssidg9cq", "Z01_XR04_W02" },
        { "o67maj72q35", "Z01_XR05_W00" },
        { "cwce6urbw5q", "Z01_XR05_W01" },
        { "qi9hbpkxp80", "Z01_XR05_W02" },
        { "c5xmhybu0gs", "Z01_XR06_W00" },
        { "tlw1mysn412", "Z01_XR06_W01" },
        { "dpsp8ux0pfg", "Z01_XR06_W02" },
        { "2d5sj4jad4a", "Z02_XL06_W00" },
        { "nejaox1r3z2", "Z02_XL06_W01" },
        { "4i2mpa0fmfx", "Z02_XL06_W02" },
        { "d2fhzzioz8h", "Z02_XL05_W00" },
        { "23h6ru3di3r", "Z02_XL05_W01" },
        { "jsm4f5vz06k", "Z02_XL05_W02" },
        { "uwhwim5s10u", "Z02_XL04_W00" },
        { "tdiy9abd1vx", "Z02_XL04_W01" },
        { "llez5hyixe5", "Z02_XL04_W02" },
        { "119gvc20rz5", "Z02_XL03_W00" },
        { "azz59l32gh2", "Z02_XL03_W01" },
        { "xn040nopa0i", "Z02_XL03_W02" },
        { "g3bve5vsdoq", "Z02_XL02_W00" },
        { "o255xe8decy", "Z02_XL02_W01" },
        { "kbmw9vyqie5", "Z02_XL02_W02" },
        { "l4uefs1j56m", "Z02_XL01_W00" },
        { "eva8etbzt1c", "Z02_XL01_W01" },
        { "pi3hohw09xp", "Z02_XL01_W02" },
        { "m6xfzut9dpx", "Z02_XC00_W00" },
        { "jzl6970697e", "Z02_XC00_W01" },
        { "dpc697qz02e", "Z02_XC00_W02" },
        { "etmo72pt5fk", "Z02_XR01_W00" },
        { "fbds3p7r08a", "Z02_XR01_W01" },
        { "2eesf1pmhg7", "Z02_XR01_W02" },
        { "i0hbn5k25c6", "Z02_XR02_W00" },
        { "co96tq0ibt3", "Z02_XR02_W01" },
        { "xpltm7e41hb", "Z02_XR02_W02" },
        { "dur8iyzqj37", "Z02_XR03_W00" },
        { "uwqil3syt0r", "Z02_XR03_W01" },
        { "glrt9vqapa4", "Z02_XR03_W02" },
        { "3yltj609cov", "Z02_XR04_W00" },
        { "orgv7bmvvyf", "Z02_XR04_W01" },
        { "4qb5spacxlg", "Z02_XR04_W02" },
        { "2wv6kzlsvz7", "Z02_XR05_W00" },
        { "12niclkh8wp", "Z02_XR05_W01" },
        { "ldcipl0axow", "Z02_XR05_W02" },
        { "kgeay6bans4", "Z02_XR06_W00" },
        { "q07ykel3iyr", "Z02_XR06_W01" },
        { "9e0s7pevf7l", "Z02_XR06_W02" },
    } };

    // The adjacent literals form one array, and sizeof counts the NUL the literal ends with, hence
    // the minus one. A character added or lost anywhere in the key fails the build instead of
    // silently changing the key's length.
    static_assert (sizeof (keyText) - 1 == 1024, "the key is exactly 1024 bytes");
}

// Every call returns the same vector, so callers may keep the reference.
const std::vector<char>& scrambleKey()
{
    // Built on the first call and kept until the program ends, and C++ makes this first
    // initialisation run once even if several threads call at the same time. The range stops
    // before keyText's terminating NUL, so the vector holds exactly the 1024 bytes the
    // static_assert counted.
    static const std::vector<char> key (keyText, keyText + sizeof (keyText) - 1);
    return key;
}

// Needs no first-use setup: the table is a constexpr array with static storage, so the reference
// is valid for the whole run.
const std::array<StoredPosition, 117>& storedPositions()
{
    return positions;
}
}
