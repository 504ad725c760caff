// The main window and its pages on the device. The page's controls are made
// each time it is shown from the runtime's view of it (the runtime keeps the
// page state); Next, Back and Cancel live as long as the main window.

#include "device/ce/CePlatform.h"

#include "device/SetupRuntime.h"

namespace vx::ce {
namespace {

using device::MessageAnswer;
using device::MessageButtons;
using device::MessageIcon;

constexpr int kIdNext = 100, kIdBack = 101, kIdCancel = 102, kIdFirstChoice = 103,
              kIdSecondChoice = 104, kIdDestination = 105, kIdComponents = 106, kIdFolders = 107,
              kIdHtml = 108;
constexpr int kTitleBand = 24;
constexpr int kButtonHeight = 22;
constexpr int kMargin = 4;
constexpr int kLine = 18;
constexpr std::uint16_t kCheckBoxBitmap = 136;
constexpr std::uint16_t kIconGroup = 128;
// State images: the bitmap goes into the list twice, so 2 is the empty box
// and 3 the ticked one (state image 0 means none).
constexpr UINT kUnticked = 2u << 12, kTicked = 3u << 12;

const wchar_t kMainClass[] = L"VeltrixSetup";
const wchar_t kButtonClass[] = L"BUTTON";
const wchar_t kStaticClass[] = L"STATIC";
const wchar_t kEditClass[] = L"EDIT";
const wchar_t kTreeClass[] = L"SysTreeView32";
const wchar_t kProgressClass[] = L"msctls_progress32";
const wchar_t kHtmlClass[] = L"DISPLAYCLASS";

CePlatform* thePlatform = nullptr;

const wchar_t* ResourceId(std::uint16_t id) {
    return reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(id));
}

LRESULT VX_CEAPI MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (thePlatform)
        return thePlatform->OnMessage(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The page's text without its markup, for a device without the HTML viewer.
std::u16string PlainText(const std::u16string& html) {
    std::u16string text;
    bool inTag = false;
    for (char16_t c : html) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

RECT Rect(int left, int top, int right, int bottom) {
    return RECT{left, top, right, bottom};
}

} // namespace

CePlatform::CePlatform(HINSTANCE instance) : instance_(instance) {
    thePlatform = this;
    LoadVariant();
}

CePlatform::~CePlatform() {
    Close();
    thePlatform = nullptr;
}

void CePlatform::LoadVariant() {
    const HRSRC resource = FindResourceW(instance_, ResourceId(1), ResourceId(kRtRcData));
    const void* data = resource ? LoadResource(instance_, resource) : nullptr;
    if (!data)
        return;
    const std::string_view suffix(static_cast<const char*>(data),
                                  SizeofResource(instance_, resource));
    if (suffix == "_HPC")
        variant_ = Variant::HandheldPc;
    else if (suffix == "_PSPC")
        variant_ = Variant::PalmSizePc;
    else
        variant_ = Variant::PocketPc;
}

void CePlatform::LoadLibraries() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    // The HTML viewer and the Pocket PC shell are not on every device: they
    // are looked up when the runtime starts, so the image loads without them.
    htmlView_ = LoadLibraryW(L"htmlview.dll");
    using InitHtml = BOOL(VX_CEAPI*)(HINSTANCE);
    if (htmlView_)
        if (auto init = reinterpret_cast<InitHtml>(GetProcAddressW(htmlView_, L"InitHTMLControl")))
            htmlReady_ = init(instance_) != 0;
    if (variant_ == Variant::PocketPc)
        shell_ = LoadLibraryW(L"aygshell.dll");
}

bool CePlatform::CreateMainWindow() {
    LoadLibraries();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &MainProc;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconW(instance_, ResourceId(kIconGroup));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kMainClass;
    RegisterClassW(&windowClass);
    font_ = GetStockObject(SYSTEM_FONT);
    LOGFONTW bold{};
    if (GetObjectW(font_, sizeof bold, &bold)) {
        bold.lfWeight = 700;
        titleFont_ = CreateFontIndirectW(&bold);
    }
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    int width = 0, height = 0;
    DWORD style = WS_CLIPCHILDREN;
    if (variant_ == Variant::PocketPc) {
        // Full screen between the navigation bar and the menu bar.
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        width = area.right - area.left;
        height = area.bottom - area.top;
    } else {
        // The page size in dialog units, at the device font's 6 x 13 base units.
        const bool handheld = variant_ == Variant::HandheldPc;
        width = (handheld ? 240 : 140) * 6 / 4;
        height = (handheld ? 120 : 128) * 13 / 8 + kTitleBand;
        style |= WS_CAPTION | WS_SYSMENU;
        height += GetSystemMetrics(4 /* SM_CYCAPTION */);
    }
    const int x = area.left + ((area.right - area.left) - width) / 2;
    const int y = area.top + ((area.bottom - area.top) - height) / 2;
    main_ = CreateWindowExW(0, kMainClass, L"", style, x, y, width, height, nullptr, nullptr,
                            instance_, nullptr);
    if (!main_)
        return false;
    if (shell_) {
        using CreateMenuBar = BOOL(VX_CEAPI*)(SHMENUBARINFO*);
        if (auto create =
                reinterpret_cast<CreateMenuBar>(GetProcAddressW(shell_, L"SHCreateMenuBar"))) {
            SHMENUBARINFO bar{};
            bar.cbSize = sizeof bar;
            bar.hwndParent = main_;
            bar.dwFlags = SHCMBF_EMPTYBAR;
            bar.hInstRes = instance_;
            if (create(&bar))
                menuBar_ = bar.hwndMB;
        }
    }
    next_ = AddControl(kButtonClass, u"", BS_PUSHBUTTON | WS_TABSTOP, kIdNext, RECT{});
    back_ = AddControl(kButtonClass, u"", BS_PUSHBUTTON | WS_TABSTOP, kIdBack, RECT{});
    cancel_ = AddControl(kButtonClass, u"", BS_PUSHBUTTON | WS_TABSTOP, kIdCancel, RECT{});
    pageControls_.clear(); // the buttons stay with the window
    PlaceButtons();
    return true;
}

RECT CePlatform::ContentArea() const {
    RECT client{};
    GetClientRect(main_, &client);
    return Rect(kMargin, kTitleBand + kMargin, client.right - kMargin,
                client.bottom - kButtonHeight - 2 * kMargin);
}

void CePlatform::PlaceButtons() {
    RECT client{};
    GetClientRect(main_, &client);
    const int width = (client.right - 4 * kMargin) / 3;
    const int top = client.bottom - kButtonHeight - kMargin;
    HWND order[3] = {back_, next_, cancel_};
    for (int i = 0; i < 3; ++i)
        MoveWindow(order[i], kMargin + i * (width + kMargin), top, width, kButtonHeight, 1);
}

HWND CePlatform::AddControl(const wchar_t* className, const std::u16string& text, DWORD style,
                            int id, const RECT& where) {
    const HWND control = CreateWindowExW(
        0, className, Wide(text), WS_CHILD | WS_VISIBLE | style, where.left, where.top,
        where.right - where.left, where.bottom - where.top, main_,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), instance_, nullptr);
    if (control) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), 0);
        pageControls_.push_back(control);
    }
    return control;
}

HWND CePlatform::AddHtmlView(const std::u16string& html, const RECT& where) {
    if (!htmlReady_)
        return AddControl(kStaticClass, PlainText(html), SS_LEFT, kIdHtml, where);
    const HWND view = AddControl(kHtmlClass, u"", WS_BORDER, kIdHtml, where);
    if (view) {
        SendMessageW(view, DTM_CLEAR, 0, 0);
        SendMessageW(view, DTM_ADDTEXTW, 0, reinterpret_cast<LPARAM>(Wide(html)));
        SendMessageW(view, DTM_ENDOFSOURCE, 0, 0);
    }
    return view;
}

void CePlatform::AddComponentsTree(const device::PageView& page, const RECT& where) {
    const HWND tree = AddControl(kTreeClass, u"", WS_BORDER | WS_TABSTOP | TVS_SHOWSELALWAYS,
                                 kIdComponents, where);
    if (!tree)
        return;
    if (!checkBoxes_) {
        const HBITMAP boxes = LoadBitmapW(instance_, ResourceId(kCheckBoxBitmap));
        checkBoxes_ = boxes ? ImageList_Create(16, 16, ILC_COLOR | ILC_MASK, 4, 0) : nullptr;
        if (checkBoxes_) {
            ImageList_AddMasked(checkBoxes_, boxes, 0xFFFFFF); // white is transparent
            ImageList_AddMasked(checkBoxes_, boxes, 0xFFFFFF);
        }
        if (boxes)
            DeleteObject(boxes);
    }
    SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(checkBoxes_));
    for (const auto& item : page.Components) {
        TVINSERTSTRUCTW insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
        insert.item.pszText = const_cast<wchar_t*>(Wide(item.Name));
        insert.item.lParam = static_cast<LPARAM>(item.PackageIndex);
        insert.item.state = item.Ticked ? kTicked : kUnticked;
        insert.item.stateMask = TVIS_STATEIMAGEMASK;
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
    }
}

void CePlatform::InsertFolders(HTREEITEM parent, const std::u16string& path) {
    for (const auto& name : runtime_->ListFolders(path)) {
        const std::u16string child = (path == u"\\" ? u"" : path) + u"\\" + name;
        folderPaths_.push_back(child);
        folderRead_.push_back(false);
        TVINSERTSTRUCTW insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        insert.item.pszText = const_cast<wchar_t*>(Wide(name));
        insert.item.lParam = static_cast<LPARAM>(folderPaths_.size() - 1);
        insert.item.cChildren = 1; // known when it is first expanded
        SendMessageW(folderTree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
    }
}

void CePlatform::AddFolderTree(const RECT& where) {
    folderTree_ = AddControl(kTreeClass, u"",
                             WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                 TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                             kIdFolders, where);
    if (!folderTree_)
        return;
    folderPaths_.assign(1, u"\\");
    folderRead_.assign(1, true);
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(L"\\");
    const auto root = reinterpret_cast<HTREEITEM>(
        SendMessageW(folderTree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    InsertFolders(root, u"\\");
    SendMessageW(folderTree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
}

// ---------------------------------------------------------------- platform operations

std::uint32_t CePlatform::ButtonFaceColour() {
    const COLORREF c = GetSysColor(COLOR_BTNFACE); // 0x00BBGGRR
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

bool CePlatform::Quiet() const {
    return runtime_ && runtime_->Quiet();
}

void CePlatform::SetWaitCursor(bool wait) {
    if (Quiet())
        return; // a run without pages has no window to show a cursor on
    SetCursor(wait ? LoadCursorW(nullptr, IDC_WAIT) : nullptr);
}

device::MessageAnswer CePlatform::ShowMessage(device::MessageOwner owner,
                                              const std::u16string& text,
                                              const std::u16string& caption, MessageIcon icon,
                                              MessageButtons buttons) {
    UINT type = buttons == MessageButtons::YesNo ? MB_YESNO : MB_OK;
    switch (icon) {
    case MessageIcon::Information:
        type |= MB_ICONASTERISK;
        break;
    case MessageIcon::Warning:
        type |= MB_ICONEXCLAMATION;
        break;
    case MessageIcon::Error:
        type |= MB_ICONHAND;
        break;
    case MessageIcon::Question:
        type |= MB_ICONQUESTION;
        break;
    }
    const HWND window = owner == device::MessageOwner::None ? nullptr : main_;
    const int answer = MessageBoxW(window, Wide(text), Wide(caption), type | MB_SETFOREGROUND);
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return answer == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
}

void CePlatform::ShowMainWindow(const std::u16string& caption) {
    if (!main_ && !CreateMainWindow())
        return;
    SetWindowTextW(main_, Wide(caption));
    ShowWindow(main_, SW_SHOW);
    UpdateWindow(main_);
}

void CePlatform::HideMainWindow() {
    if (main_)
        ShowWindow(main_, SW_HIDE);
}

bool CePlatform::ShowPage(const device::PageView& page) {
    if (!main_ && !CreateMainWindow())
        return false;
    HidePage();
    pageBit_ = page.Bit;
    title_ = page.Title;
    installing_ = false;
    firstChosen_ = page.FirstChosen;
    SetWindowTextW(next_, Wide(page.NextCaption));
    SetWindowTextW(back_, Wide(page.BackCaption));
    SetWindowTextW(cancel_, Wide(page.CancelCaption));
    EnableWindow(next_, page.NextEnabled);
    EnableWindow(back_, page.BackEnabled);
    ShowWindow(next_, SW_SHOW);
    ShowWindow(back_, SW_SHOW);
    const RECT area = ContentArea();
    const int radios = area.bottom - 2 * kLine;
    switch (page.Bit) {
    case kPageWelcome:
    case kPageReady:
        AddHtmlView(page.Html, area);
        break;
    case kPageLicence:
        AddControl(kEditClass, page.LicenceText,
                   WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0,
                   Rect(area.left, area.top, area.right, radios - kMargin));
        break;
    case kPageComponents: {
        const int split = area.top + (area.bottom - area.top) / 3;
        AddHtmlView(page.Html, Rect(area.left, area.top, area.right, split));
        AddComponentsTree(page, Rect(area.left, split + kMargin, area.right, area.bottom));
        break;
    }
    case kPageLocation:
        AddHtmlView(page.Html, Rect(area.left, area.top, area.right, radios - kMargin));
        break;
    case kPageDestination:
        destination_ =
            AddControl(kEditClass, page.Destination, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                       kIdDestination, Rect(area.left, area.top, area.right, area.top + kLine + 2));
        SendMessageW(destination_, EM_SETLIMITTEXT, 259, 0);
        AddFolderTree(Rect(area.left, area.top + kLine + 2 + kMargin, area.right,
                           area.bottom - kLine - kMargin));
        AddControl(kStaticClass, page.SpaceLine, SS_LEFTNOWORDWRAP, 0,
                   Rect(area.left, area.bottom - kLine, area.right, area.bottom));
        break;
    default:
        break;
    }
    if (page.Bit == kPageLicence || page.Bit == kPageLocation) {
        const HWND first =
            AddControl(kButtonClass, page.FirstChoice, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                       kIdFirstChoice, Rect(area.left, radios, area.right, radios + kLine));
        const HWND second =
            AddControl(kButtonClass, page.SecondChoice, BS_AUTORADIOBUTTON, kIdSecondChoice,
                       Rect(area.left, radios + kLine, area.right, area.bottom));
        SendMessageW(page.FirstChosen ? first : second, BM_SETCHECK, 1, 0);
    }
    InvalidateRect(main_, nullptr, 1);
    return true;
}

void CePlatform::HidePage() {
    for (HWND control : pageControls_)
        DestroyWindow(control);
    pageControls_.clear();
    destination_ = folderTree_ = progress_ = componentLine_ = nullptr;
}

bool CePlatform::ShowInstallingPage(const device::InstallingView& page) {
    if (!main_ && !CreateMainWindow())
        return false;
    HidePage();
    installing_ = true;
    pageBit_ = 0;
    title_ = page.Title;
    ShowWindow(next_, SW_HIDE);
    ShowWindow(back_, SW_HIDE);
    SetWindowTextW(cancel_, Wide(page.CancelCaption));
    EnableWindow(cancel_, 1);
    const RECT area = ContentArea();
    AddControl(kStaticClass, page.StatusLine, SS_LEFT, 0,
               Rect(area.left, area.top, area.right, area.top + 2 * kLine));
    componentLine_ =
        AddControl(kStaticClass, u"", SS_LEFTNOWORDWRAP, 0,
                   Rect(area.left, area.top + 2 * kLine, area.right, area.top + 3 * kLine));
    progress_ = AddControl(kProgressClass, u"", WS_BORDER, 0,
                           Rect(area.left, area.top + 3 * kLine + kMargin, area.right,
                                area.top + 4 * kLine + kMargin));
    SendMessageW(progress_, PBM_SETRANGE, 0, LPARAM(1000) << 16);
    InvalidateRect(main_, nullptr, 1);
    UpdateWindow(main_);
    return progress_ != nullptr;
}

void CePlatform::SetComponentLine(const std::u16string& name) {
    if (componentLine_)
        SetWindowTextW(componentLine_, Wide(name));
}

void CePlatform::SetProgress(std::uint32_t position, std::uint32_t range) {
    // The control's range is 16 bits; the position is shown in thousandths.
    if (progress_)
        SendMessageW(progress_, PBM_SETPOS,
                     range ? static_cast<WPARAM>(std::uint64_t(position) * 1000 / range) : 0, 0);
}

void CePlatform::DispatchPendingMessages() {
    if (Quiet())
        return;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // the main loop ends on it
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void CePlatform::OpenLink(const std::u16string& target) {
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = main_;
    info.lpVerb = L"open";
    info.lpFile = Wide(target);
    info.nShow = SW_SHOW;
    ShellExecuteEx(&info);
}

void CePlatform::RunMessageLoop() {
    MSG msg;
    while (!runtime_->Ended() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void CePlatform::Close() {
    HidePage();
    if (main_)
        DestroyWindow(main_);
    main_ = nullptr;
    if (checkBoxes_)
        ImageList_Destroy(checkBoxes_);
    checkBoxes_ = nullptr;
    if (titleFont_)
        DeleteObject(titleFont_);
    titleFont_ = nullptr;
}

// ---------------------------------------------------------------- the main window

// The message loop waits for a message: the quit message ends it once the
// setup has ended.
void CePlatform::EndIfDone() {
    if (!runtime_->Ended())
        return;
    if (main_)
        ShowWindow(main_, SW_HIDE);
    PostQuitMessage(0);
}

void CePlatform::OnCommand(int id, int code) {
    if (!runtime_)
        return;
    switch (id) {
    case kIdNext:
        runtime_->PressNext();
        break;
    case kIdBack:
        runtime_->PressBack();
        break;
    case kIdCancel:
        if (installing_)
            runtime_->PressInstallingCancel();
        else
            runtime_->PressCancel();
        break;
    case kIdFirstChoice:
    case kIdSecondChoice:
        if (code != BN_CLICKED)
            return;
        if (pageBit_ == kPageLicence) {
            runtime_->ChooseLicence(id == kIdFirstChoice);
            EnableWindow(next_, id == kIdFirstChoice);
        } else {
            runtime_->ChooseLocation(id == kIdFirstChoice);
            SetWindowTextW(next_, Wide(runtime_->CurrentView().NextCaption));
        }
        return;
    case kIdDestination:
        if (code == EN_CHANGE && destination_) {
            const int length = GetWindowTextLengthW(destination_);
            std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
            GetWindowTextW(destination_, reinterpret_cast<wchar_t*>(text.data()), length + 1);
            text.resize(static_cast<std::size_t>(length));
            runtime_->SetDestinationText(text);
        }
        return;
    default:
        return;
    }
    EndIfDone();
}

void CePlatform::ToggleComponent(HWND tree, HTREEITEM item) {
    TVITEMW data{};
    data.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    data.hItem = item;
    data.stateMask = TVIS_STATEIMAGEMASK;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
        return;
    const bool ticked = (data.state & TVIS_STATEIMAGEMASK) != kTicked;
    data.mask = TVIF_HANDLE | TVIF_STATE;
    data.state = ticked ? kTicked : kUnticked;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    runtime_->TickComponent(static_cast<std::size_t>(data.lParam), ticked);
}

LRESULT CePlatform::OnNotify(const NMHDR& header) {
    if (header.code == NM_HOTSPOT && header.idFrom == kIdHtml) {
        const auto& link = reinterpret_cast<const NM_HTMLVIEWW&>(header);
        runtime_->ClickLink(FromWide(link.szTarget));
        return 1; // handled
    }
    if (header.code == NM_CLICK && header.idFrom == kIdComponents) {
        TVHITTESTINFO hit{};
        const DWORD at = GetMessagePos();
        hit.pt = POINT{static_cast<std::int16_t>(at & 0xFFFF), static_cast<std::int16_t>(at >> 16)};
        ScreenToClient(header.hwndFrom, &hit.pt);
        SendMessageW(header.hwndFrom, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.hItem && (hit.flags & TVHT_ONITEMSTATEICON))
            ToggleComponent(header.hwndFrom, hit.hItem);
        return 0;
    }
    if (header.idFrom != kIdFolders)
        return 0;
    const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
    const auto index = static_cast<std::size_t>(change.itemNew.lParam);
    if (index >= folderPaths_.size())
        return 0;
    if (header.code == TVN_ITEMEXPANDINGW) {
        if (index == 0)
            return change.action != TVE_EXPAND; // the root stays expanded
        if (!folderRead_[index]) {
            folderRead_[index] = true;
            InsertFolders(change.itemNew.hItem, folderPaths_[index]);
        }
    } else if (header.code == TVN_SELCHANGEDW && destination_) {
        SetWindowTextW(destination_, Wide(folderPaths_[index]));
    }
    return 0;
}

void CePlatform::PaintTitle() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(main_, &paint);
    RECT client{};
    GetClientRect(main_, &client);
    RECT band = Rect(8, 0, client.right, kTitleBand);
    const HGDIOBJ old = SelectObject(dc, titleFont_ ? titleFont_ : font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x9C0000); // red 0, green 0, blue 156
    DrawTextW(dc, Wide(title_), static_cast<int>(title_.size()), &band,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    const RECT line = Rect(0, kTitleBand, client.right, kTitleBand + 1);
    FillRect(dc, &line, GetStockObject(BLACK_BRUSH));
    EndPaint(main_, &paint);
}

LRESULT CePlatform::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(static_cast<int>(wParam & 0xFFFF), static_cast<int>(wParam >> 16));
        return 0;
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_PAINT:
        PaintTitle();
        return 0;
    case WM_CLOSE:
        if (runtime_ && !installing_) {
            runtime_->PressCancel();
            EndIfDone();
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace vx::ce
