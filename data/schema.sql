-- Corvella database schema.
--
-- The thirteen tables of Corvella.sqlite. Columns are addressed by name
-- everywhere, so their order here carries no meaning. Nothing beyond the
-- declared types and the integer row keys is declared: no NOT NULL, UNIQUE,
-- CHECK, DEFAULT, collation, foreign key, trigger or index. The editors guard
-- references with their own queries.
--
-- Type affinity matters: a reference written as the text '5' into an INTEGER
-- column is stored as the integer 5, so App_ID=5 and App_ID='5' both match it.
-- Dates are TEXT 'YYYY-MM-DD'; money and hours are REAL; 1/0 flags, keys,
-- references and window geometry are INTEGER.

CREATE TABLE Delivery (
    ID INTEGER PRIMARY KEY,
    Date TEXT,
    Time TEXT,
    Name TEXT,
    Address TEXT,
    Building_ID INTEGER,
    Restaurant_ID INTEGER,
    App_ID INTEGER,
    Pay REAL,
    Tip_App REAL,
    Tip_Cash REAL,
    Tip_Total REAL,
    Revenue REAL,
    Notes TEXT,
    Recon_Pay INTEGER,
    Recon_Tip INTEGER
);

CREATE TABLE App (
    ID INTEGER PRIMARY KEY,
    Name TEXT,
    Abbreviation TEXT,
    ListOrder INTEGER,
    Active TEXT
);

CREATE TABLE Building (
    ID INTEGER PRIMARY KEY,
    Name TEXT,
    Address TEXT,
    Notes TEXT
);

CREATE TABLE Restaurant (
    ID INTEGER PRIMARY KEY,
    Name TEXT,
    Cuisine_ID INTEGER,
    Active TEXT,
    Description TEXT
);

CREATE TABLE Cuisine (
    ID INTEGER PRIMARY KEY,
    Name TEXT
);

CREATE TABLE Bonus (
    ID INTEGER PRIMARY KEY,
    Date TEXT,
    Name TEXT,
    App_ID INTEGER,
    Amount REAL,
    Recon INTEGER,
    Notes TEXT
);

CREATE TABLE Deposit (
    ID INTEGER PRIMARY KEY,
    Date TEXT,
    App_ID INTEGER,
    Amount REAL,
    Recon INTEGER,
    PostmatesFee REAL,
    Notes TEXT
);

CREATE TABLE Expense (
    ID INTEGER PRIMARY KEY,
    Date TEXT,
    Name TEXT,
    Amount REAL,
    Expense_Category_ID INTEGER,
    Notes TEXT
);

CREATE TABLE Expense_Category (
    ID INTEGER PRIMARY KEY,
    Name TEXT,
    Description TEXT
);

-- One row per day by the way the Journal window and Make Journal Days add
-- rows; Date is deliberately not declared UNIQUE.
CREATE TABLE Journal (
    ID INTEGER PRIMARY KEY,
    Date TEXT,
    Hours_Worked REAL,
    Custom1 TEXT,
    Custom2 TEXT,
    Custom3 TEXT,
    Custom4 TEXT,
    Custom5 TEXT,
    Custom6 TEXT,
    Custom7 TEXT,
    Custom8 TEXT,
    Custom9 TEXT,
    Custom10 TEXT,
    Notes TEXT
);

-- A single row: the titles of Journal.Custom1 to Custom10.
CREATE TABLE Journal_Prefs (
    Column1 TEXT,
    Column2 TEXT,
    Column3 TEXT,
    Column4 TEXT,
    Column5 TEXT,
    Column6 TEXT,
    Column7 TEXT,
    Column8 TEXT,
    Column9 TEXT,
    Column10 TEXT
);

-- A single row of user settings.
CREATE TABLE Settings (
    ShowQuickStart INTEGER,
    FirstRun INTEGER,
    SampleMode INTEGER,
    SendChartsToBrowser TEXT,
    StiffThreshold REAL,
    TipAppThreshold REAL,
    TipCashThreshold REAL,
    TipAppTotalOrAve TEXT,
    TipCashTotalOrAve TEXT,
    PostmatesFee REAL,
    PostmatesHistoricalDeposits REAL,
    PostmatesHistoricalDeliveries INTEGER
);

-- One row per window that keeps its layout, found by Name.
CREATE TABLE WindowPositions (
    ID INTEGER PRIMARY KEY,
    Name TEXT,
    Top INTEGER,
    Left INTEGER,
    Height INTEGER,
    Width INTEGER,
    List1Columns TEXT,
    List2Columns TEXT,
    App TEXT,
    StartDate TEXT,
    EndDate TEXT,
    Misc1 TEXT,
    Threshold INTEGER,
    Open TEXT
);
