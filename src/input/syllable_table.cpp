#include "input/syllable_table.h"

#include <cstring>

#include "input/method_view.h"

namespace veltrane::input {

namespace {

struct CodedSyllable {
  const char* syllable;
  uint16_t qqww;  // GB2312 row QQ, cell WW of the syllable's first character
};

// "lue" and "nue" stand for the syllables written with u-umlaut. "z{" sorts
// after every syllable; its code is the first cell after level 1.
// clang-format off
constexpr CodedSyllable kCodedTable[kSyllables + 1] = {
    {"a", 1601}, {"ai", 1603}, {"an", 1616}, {"ang", 1625}, {"ao", 1628}, {"ba", 1637},
    {"bai", 1655}, {"ban", 1663}, {"bang", 1678}, {"bao", 1690}, {"bei", 1713}, {"ben", 1728},
    {"beng", 1732}, {"bi", 1738}, {"bian", 1762}, {"biao", 1774}, {"bie", 1778}, {"bin", 1782},
    {"bing", 1788}, {"bo", 1803}, {"bu", 1822}, {"ca", 1833}, {"cai", 1834}, {"can", 1845},
    {"cang", 1852}, {"cao", 1857}, {"ce", 1862}, {"ceng", 1867}, {"cha", 1869}, {"chai", 1880},
    {"chan", 1883}, {"chang", 1893}, {"chao", 1912}, {"che", 1921}, {"chen", 1927}, {"cheng", 1937},
    {"chi", 1952}, {"chong", 1968}, {"chou", 1973}, {"chu", 1985}, {"chuai", 2007}, {"chuan", 2008},
    {"chuang", 2015}, {"chui", 2021}, {"chun", 2026}, {"chuo", 2033}, {"ci", 2035}, {"cong", 2047},
    {"cou", 2053}, {"cu", 2054}, {"cuan", 2058}, {"cui", 2061}, {"cun", 2069}, {"cuo", 2072},
    {"da", 2078}, {"dai", 2084}, {"dan", 2102}, {"dang", 2117}, {"dao", 2122}, {"de", 2134},
    {"deng", 2137}, {"di", 2144}, {"dian", 2163}, {"diao", 2179}, {"die", 2188}, {"ding", 2201},
    {"diu", 2210}, {"dong", 2211}, {"dou", 2221}, {"du", 2228}, {"duan", 2243}, {"dui", 2249},
    {"dun", 2253}, {"duo", 2262}, {"e", 2274}, {"en", 2287}, {"er", 2288}, {"fa", 2302},
    {"fan", 2310}, {"fang", 2327}, {"fei", 2338}, {"fen", 2350}, {"feng", 2365}, {"fo", 2380},
    {"fou", 2381}, {"fu", 2382}, {"ga", 2433}, {"gai", 2435}, {"gan", 2441}, {"gang", 2452},
    {"gao", 2461}, {"ge", 2471}, {"gei", 2488}, {"gen", 2489}, {"geng", 2491}, {"gong", 2504},
    {"gou", 2519}, {"gu", 2528}, {"gua", 2546}, {"guai", 2552}, {"guan", 2555}, {"guang", 2566},
    {"gui", 2569}, {"gun", 2585}, {"guo", 2588}, {"ha", 2594}, {"hai", 2601}, {"han", 2608},
    {"hang", 2627}, {"hao", 2630}, {"he", 2639}, {"hei", 2657}, {"hen", 2659}, {"heng", 2663},
    {"hong", 2668}, {"hou", 2677}, {"hu", 2684}, {"hua", 2708}, {"huai", 2717}, {"huan", 2722},
    {"huang", 2736}, {"hui", 2750}, {"hun", 2771}, {"huo", 2777}, {"ji", 2787}, {"jia", 2846},
    {"jian", 2863}, {"jiang", 2909}, {"jiao", 2922}, {"jie", 2950}, {"jin", 2977}, {"jing", 3003},
    {"jiong", 3028}, {"jiu", 3030}, {"ju", 3047}, {"juan", 3072}, {"jue", 3079}, {"jun", 3089},
    {"ka", 3106}, {"kai", 3110}, {"kan", 3115}, {"kang", 3121}, {"kao", 3128}, {"ke", 3132},
    {"ken", 3147}, {"keng", 3151}, {"kong", 3153}, {"kou", 3157}, {"ku", 3161}, {"kua", 3168},
    {"kuai", 3173}, {"kuan", 3177}, {"kuang", 3179}, {"kui", 3187}, {"kun", 3204}, {"kuo", 3208},
    {"la", 3212}, {"lai", 3219}, {"lan", 3222}, {"lang", 3237}, {"lao", 3244}, {"le", 3253},
    {"lei", 3255}, {"leng", 3266}, {"li", 3269}, {"lia", 3309}, {"lian", 3310}, {"liang", 3324},
    {"liao", 3335}, {"lie", 3348}, {"lin", 3353}, {"ling", 3364}, {"liu", 3379}, {"long", 3390},
    {"lou", 3405}, {"lu", 3411}, {"luan", 3445}, {"lue", 3451}, {"lun", 3453}, {"luo", 3460},
    {"ma", 3472}, {"mai", 3481}, {"man", 3487}, {"mang", 3502}, {"mao", 3508}, {"mei", 3521},
    {"men", 3537}, {"meng", 3540}, {"mi", 3548}, {"mian", 3562}, {"miao", 3571}, {"mie", 3579},
    {"min", 3581}, {"ming", 3587}, {"miu", 3593}, {"mo", 3594}, {"mou", 3617}, {"mu", 3620},
    {"na", 3635}, {"nai", 3642}, {"nan", 3647}, {"nang", 3650}, {"nao", 3651}, {"ne", 3656},
    {"nei", 3657}, {"nen", 3659}, {"neng", 3660}, {"ni", 3661}, {"nian", 3672}, {"niang", 3679},
    {"niao", 3681}, {"nie", 3683}, {"nin", 3690}, {"ning", 3691}, {"niu", 3703}, {"nong", 3707},
    {"nu", 3711}, {"nuan", 3715}, {"nue", 3716}, {"nuo", 3718}, {"o", 3722}, {"ou", 3723},
    {"pa", 3730}, {"pai", 3736}, {"pan", 3742}, {"pang", 3750}, {"pao", 3755}, {"pei", 3762},
    {"pen", 3771}, {"peng", 3773}, {"pi", 3787}, {"pian", 3810}, {"piao", 3814}, {"pie", 3818},
    {"pin", 3820}, {"ping", 3825}, {"po", 3834}, {"pou", 3842}, {"pu", 3843}, {"qi", 3858},
    {"qia", 3894}, {"qian", 3903}, {"qiang", 3925}, {"qiao", 3933}, {"qie", 3948}, {"qin", 3953},
    {"qing", 3964}, {"qiong", 3977}, {"qiu", 3979}, {"qu", 3987}, {"quan", 4006}, {"que", 4017},
    {"qun", 4025}, {"ran", 4027}, {"rang", 4031}, {"rao", 4036}, {"re", 4039}, {"ren", 4041},
    {"reng", 4051}, {"ri", 4053}, {"rong", 4054}, {"rou", 4064}, {"ru", 4067}, {"ruan", 4077},
    {"rui", 4079}, {"run", 4082}, {"ruo", 4084}, {"sa", 4086}, {"sai", 4089}, {"san", 4093},
    {"sang", 4103}, {"sao", 4106}, {"se", 4110}, {"sen", 4113}, {"seng", 4114}, {"sha", 4115},
    {"shai", 4124}, {"shan", 4126}, {"shang", 4142}, {"shao", 4150}, {"she", 4161}, {"shen", 4173},
    {"sheng", 4189}, {"shi", 4206}, {"shou", 4253}, {"shu", 4263}, {"shua", 4302}, {"shuai", 4304},
    {"shuan", 4308}, {"shuang", 4310}, {"shui", 4313}, {"shun", 4317}, {"shuo", 4321}, {"si", 4325},
    {"song", 4341}, {"sou", 4349}, {"su", 4353}, {"suan", 4365}, {"sui", 4368}, {"sun", 4379},
    {"suo", 4382}, {"ta", 4390}, {"tai", 4405}, {"tan", 4414}, {"tang", 4432}, {"tao", 4445},
    {"te", 4456}, {"teng", 4457}, {"ti", 4461}, {"tian", 4476}, {"tiao", 4484}, {"tie", 4489},
    {"ting", 4492}, {"tong", 4508}, {"tou", 4521}, {"tu", 4525}, {"tuan", 4536}, {"tui", 4538},
    {"tun", 4544}, {"tuo", 4547}, {"wa", 4558}, {"wai", 4565}, {"wan", 4567}, {"wang", 4584},
    {"wei", 4594}, {"wen", 4633}, {"weng", 4643}, {"wo", 4646}, {"wu", 4654}, {"xi", 4684},
    {"xia", 4725}, {"xian", 4738}, {"xiang", 4764}, {"xiao", 4784}, {"xie", 4808}, {"xin", 4829},
    {"xing", 4839}, {"xiong", 4854}, {"xiu", 4861}, {"xu", 4870}, {"xuan", 4889}, {"xue", 4905},
    {"xun", 4911}, {"ya", 4925}, {"yan", 4941}, {"yang", 4974}, {"yao", 4991}, {"ye", 5012},
    {"yi", 5027}, {"yin", 5080}, {"ying", 5102}, {"yo", 5120}, {"yong", 5121}, {"you", 5136},
    {"yu", 5156}, {"yuan", 5207}, {"yue", 5227}, {"yun", 5237}, {"za", 5249}, {"zai", 5252},
    {"zan", 5259}, {"zang", 5263}, {"zao", 5266}, {"ze", 5280}, {"zei", 5284}, {"zen", 5285},
    {"zeng", 5286}, {"zha", 5290}, {"zhai", 5310}, {"zhan", 5316}, {"zhang", 5333}, {"zhao", 5348},
    {"zhe", 5358}, {"zhen", 5368}, {"zheng", 5384}, {"zhi", 5405}, {"zhong", 5448}, {"zhou", 5459},
    {"zhu", 5473}, {"zhua", 5505}, {"zhuai", 5507}, {"zhuan", 5508}, {"zhuang", 5514}, {"zhui", 5521},
    {"zhun", 5527}, {"zhuo", 5529}, {"zi", 5540}, {"zong", 5555}, {"zou", 5562}, {"zu", 5566},
    {"zuan", 5574}, {"zui", 5576}, {"zun", 5580}, {"zuo", 5582}, {"z{", 5601},
};
// clang-format on

constexpr std::array<SyllableEntry, kSyllables + 1> Converted() {
  std::array<SyllableEntry, kSyllables + 1> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    const CodedSyllable& c = kCodedTable[i];
    table[i] = {c.syllable, static_cast<uint16_t>((c.qqww / 100 - 16) * 94 + c.qqww % 100)};
  }
  return table;
}

}  // namespace

// Filled at compile time as well, so that a lookup before the start-up
// step (a view built on its own) still finds the syllables.
std::array<SyllableEntry, kSyllables + 1> SyllableTable = Converted();

void InitInputTables() { SyllableTable = Converted(); }

bool SyllableLookup(MethodView& view, const std::string& s) {
  if (s.empty()) {
    view.count = 0;
    view.ShowCount();
    return true;
  }
  // Entry i of the table is syllable i + 1.
  for (int i = 0; i < kSyllables; ++i) {
    const SyllableEntry& here = SyllableTable[static_cast<size_t>(i)];
    const SyllableEntry& after = SyllableTable[static_cast<size_t>(i + 1)];
    if (s == here.syllable) {
      view.count = static_cast<int16_t>(after.start - here.start);
      for (int j = 1; j <= view.count; ++j)
        view.cands[static_cast<size_t>(j)] = static_cast<uint16_t>(here.start + j - 1);
      view.ShowCount();
      return true;
    }
    if (here.syllable < s && s < after.syllable) {
      const bool beginning = std::strncmp(after.syllable, s.c_str(), s.size()) == 0;
      if (beginning) view.count = 0;
      view.ShowCount();
      return beginning;
    }
  }
  return false;
}

}  // namespace veltrane::input
