#include "editor/file_messages.h"

#include <initializer_list>
#include <string_view>

#include "editor/edit_buffer.h"
#include "editor/file_form.h"
#include "platform/gb2312_codec.h"
#include "screen/strings.h"

namespace veltrane::editor {

namespace {
using platform::FileKind;
using platform::Gb;

// The pieces one after the other (appended, so no chain of temporaries).
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

std::string Num(int n) { return screen::IntToStr(n); }
std::string Quoted(const std::string& name) { return Cat({"\"", name, "\""}); }

// What a name that is no regular file is.
std::string KindName(FileKind kind) {
  switch (kind) {
    case FileKind::kDirectory:
      return Gb("目录");
    case FileKind::kFifo:
      return Gb("命名管道(FIFO)");
    case FileKind::kCharDevice:
      return Gb("字符设备");
    case FileKind::kBlockDevice:
      return Gb("块设备");
    case FileKind::kSocket:
      return Gb("套接字(socket)");
    case FileKind::kMissing:
    case FileKind::kRegular:
    case FileKind::kOther:
      break;
  }
  return Gb("特殊文件");
}
}  // namespace

std::string SaveTitle() { return Gb("保存文件"); }
std::string OpenTitle() { return Gb("打开文件"); }

std::string ChangedQuestion(const std::string& fileName) {
  return Cat({Gb("文件"), Quoted(fileName), Gb("已改动"), "\r", Gb(",是否要保存?")});
}

std::string LoadNotice(const std::string& name, const LoadResult& r) {
  std::string text = Cat({Gb("文件"), Quoted(name), Gb("没有完整读入:")});
  const LoadCuts& c = r.cuts;
  if (c.cutLines > 0) {
    text += Cat({"\r", Num(c.cutLines), Gb("行长于"), Num(kMaxLineBytes), Gb("字节,已截短")});
    if (c.longLines > 0)
      text += Cat(
          {"(", Gb("其中"), Num(c.longLines), Gb("行长于"), Num(kMaxReadBytes), Gb("字节"), ")"});
    text += ";";
  }
  if (c.skippedLines > 0)
    text += Cat({"\r", Gb("超过"), Num(kMaxLoadLines), Gb("行,后面的行没有读入;")});
  if (c.unstoredLines > 0)
    text += Cat({"\r", Gb("内存不够,后面的"), Num(c.unstoredLines), Gb("行没有读入;")});
  if (r.readFailed) text += Cat({"\r", Gb("读文件出错,只读入了"), Num(r.loadedLines), Gb("行;")});
  // Lines only cut go back whole unless they are changed.
  if (!r.LinesLeftOut())
    return Cat(
        {text, "\r", Gb("未改动的行存盘时原样写回,"), "\r", Gb("改动了截短的行,存盘时将先询问.")});
  return Cat({text, "\r", Gb("存盘时将先询问是否覆盖原文件.")});
}

std::string AsIsNotice(const std::string& name) {
  return Cat({Gb("文件"), Quoted(name), Gb("不能无损地转换为GB2312:"), "\r",
              Gb("其中的字符按原样显示,"), "\r", Gb("存盘时它的字节保持不变.")});
}

std::string OpenFailure(const std::string& name, const LoadResult& r) {
  if (r.status == LoadStatus::kNoMemory)
    return Cat({Gb("扩展内存不够,无法打开文件"), "\r", Quoted(name), "\r", Gb("需要"),
                Num(static_cast<int>(r.storeKb)), Gb("K,只有"), Num(static_cast<int>(r.freeKb)),
                "K!"});
  if (r.status == LoadStatus::kBadText)
    return Cat({Gb("无法读文件"), Quoted(name), ":", "\r", Gb("它标明是"),
                EncodingTag(r.form.encoding), Gb("文本,"), "\r", Gb("内容却不是有效的"),
                EncodingTag(r.form.encoding), "!"});
  if (r.status == LoadStatus::kNotRegular)
    return Cat({Gb("无法读文件"), Quoted(name), ":", "\r", Gb("它是"), KindName(r.kind),
                Gb(",不是普通文件!")});
  return Cat({Gb("无法读文件"), Quoted(name), "!"});
}

std::string OverwriteShortenedQuestion(const std::string& name) {
  return Cat(
      {Gb("文件"), Quoted(name), Gb("读入时被截短,"), "\r", Gb("用截短后的内容覆盖原文件吗?")});
}

std::string ChangedOnDiskQuestion(const std::string& name) {
  return Cat({Gb("文件"), Quoted(name), Gb("已被其它程序修改。仍然存盘?")});
}

std::string ReloadQuestion(const std::string& name) {
  return Cat({Gb("文件"), Quoted(name), Gb("已被其它程序修改。重新读入?")});
}

std::string SaveFailure(const std::string& name, const SaveResult& r) {
  const std::string head = Cat({Gb("文件"), Quoted(name), Gb("没有保存:"), "\r"});
  const std::string unchanged = Cat({"\r", Gb("磁盘上的原文件没有改变.")});
  switch (r.status) {
    case SaveStatus::kReadOnly:
      return Cat({head, Gb("它是只读文件."), unchanged});
    case SaveStatus::kNotRegular:
      return Cat({head, Gb("它是"), KindName(r.kind), Gb(",不是普通文件."), unchanged});
    case SaveStatus::kCreateFailed:
      if (!r.linkTarget.empty())
        return Cat({head, Gb("它是符号链接,指向"), Quoted(r.linkTarget), ",", "\r",
                    Gb("那里不能建立文件(目录不存在或不可写)."), unchanged});
      if (r.inPlace) return Cat({head, Gb("不能写这个文件."), unchanged});
      return Cat({head, Gb("不能建立临时文件"), Quoted(r.tempName), ".", unchanged});
    case SaveStatus::kWriteFailed:
      if (!r.inPlace) return Cat({head, Gb("写临时文件出错(磁盘满?)."), unchanged});
      if (r.restored) return Cat({head, Gb("写文件出错(磁盘满?),原内容已写回."), unchanged});
      return Cat({head, Gb("写文件出错(磁盘满?),原内容没能写回;"), "\r",
                  r.asideName.empty()
                      ? Gb("文件现在不完整!")
                      : Cat({Gb("原内容在后备文件"), Quoted(r.asideName), Gb("里.")})});
    case SaveStatus::kOldUnreadable:
      return Cat({head, Gb("读不出原文件的内容,无法保留它."), unchanged});
    case SaveStatus::kBackupInWay:
      return Cat({head, Gb("旧后备文件"), Quoted(r.asideName), Gb("挡住了去路:"), "\r",
                  Gb("它不能删除(只读、受保护或是目录)."), unchanged});
    case SaveStatus::kBackupFailed:
      return Cat({head, Gb("原文件不能改名或复制为"), Quoted(r.asideName), ".", unchanged});
    case SaveStatus::kReplaceFailed:
      if (r.restored) return Cat({head, Gb("临时文件不能改名."), unchanged});
      return Cat({head, Gb("临时文件"), Quoted(r.tempName), Gb("不能改名,"), "\r",
                  Gb("原文件现在是"), Quoted(r.asideName), "."});
    case SaveStatus::kNameTaken:
      return Cat({head, Gb("这个名字已被占用."), unchanged});
    case SaveStatus::kNoName:
    case SaveStatus::kSaved:
      break;
  }
  return head;
}

}  // namespace veltrane::editor
