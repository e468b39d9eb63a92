/*
 * Creates an account set from nothing and compares its tables, column order, types, seed rows and
 * indexes with values written out here, then tries the operations that rebuild tables or open an
 * existing set. The cases on the fresh layout share the database in m_db, which initTestCase makes
 * once, so a case that writes to it has to restore it. Cases that reset, reopen or break a set
 * work in a TestHome of their own. rowTexts, rowCount and queryPlan turn rows and query plans into
 * text or numbers that can be compared.
 */
#include "TestHome.h"

#include "core/Errors.h"
#include "core/InstallSettings.h"
#include "core/Schema.h"
#include "core/ValueText.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every row of a table (without id, in id order) as "v1|v2|...", NULL as \N.
QStringList rowTexts(Database &db, const QString &table)
{
    // The id is left out because it only numbers the rows; ordering by it still fixes the
    // sequence, so a seed in the wrong order fails. The remaining values keep the order of the
    // table's columns.
    QStringList rows;
    QSqlQuery q = db.openSelect(QStringLiteral("select * from %1 order by id").arg(table));
    while (q.next()) {
        QStringList values;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            if (rec.fieldName(i) == QLatin1String("id"))
                continue;
            // valueText gives empty text for a NULL, so the two are told apart here. A seed that
            // wrote NULL instead of an empty string, or the reverse, would otherwise pass.
            values << (q.isNull(i) ? QStringLiteral("\\N") : valueText(q.value(i)));
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// The table name goes into the SQL text as it is, since SQLite cannot bind an identifier as a
// parameter.
int rowCount(Database &db, const QString &table)
{
    return db.queryValue(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// SQLite only plans the statement and does not run it, so the bound values need not match any row.
// The fourth result column holds the readable step, such as the index it searches.
QString queryPlan(Database &db, const QString &sql, const SqlParams &params)
{
    QStringList steps;
    QSqlQuery q = db.openSelect(QStringLiteral("explain query plan ") + sql, params);
    while (q.next())
        steps << q.value(3).toString();
    return steps.join(QLatin1Char('\n'));
}

} // namespace

// QtTest runs the slots in the order in which they are declared unless some are picked by name,
// and a slot ending in _data supplies the rows for the one named without it.
class TstSchema : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the directory that holds its file.
    std::unique_ptr<Database> m_db; // a new, empty file with createAllTables run on it

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString path = m_dir.filePath(QStringLiteral("fresh.db"));
        QFile f(path);
        // SQLite takes a file of zero bytes as an empty database, so creating the file is all the
        // preparation that is needed.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        m_db = std::make_unique<Database>(m_dir.path());
        m_db->openFile(path);
        // Runs with default InstallSettings; the rows expected in seeds_data for the admin and
        // company tables hold only for these.
        createAllTables(*m_db, InstallSettings());
    }
    void cleanupTestCase() { m_db.reset(); }

    void everyTableIsCreatedAsDeclared()
    {
        const QStringList tables = accountSetTableNames();
        QCOMPARE(tables.size(), 43);
        QCOMPARE(tables.first(), QStringLiteral("jxc_skin"));
        QCOMPARE(tables.last(), QStringLiteral("jxc_jxchz"));
        // The two names added here are created by createAllTables as well and are checked along
        // with the listed tables. The comparison with schemaColumns covers names and order.
        for (const QString &t : tables + QStringList{QStringLiteral("jxc_lsxssptemp"), QStringLiteral("jxc_shdj")}) {
            QVERIFY2(m_db->tableExists(t), qPrintable(t));
            QCOMPARE(m_db->columnNames(t), schemaColumns(t));
        }
    }

    // everyTableIsCreatedAsDeclared compares the database with schemaColumns, and a column renamed
    // or moved in the declaration could change both alike. These lists are written out by hand, so
    // such a change shows up here. The order counts too: the seed lines below are read by
    // position.
    void columns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
    QTest::newRow("jxc_skin") << QStringLiteral("jxc_skin") << QStringLiteral("id,skin_name");
    QTest::newRow("jxc_goods") << QStringLiteral("jxc_goods") << QStringLiteral("id,g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,g_bz,g_kc,g_scjj,g_cbj,g_cgpl,g_xspl,g_jgpl,g_plpl,g_jy,bl,g_sptm,g_pjjj,g_zbq,g_dzll,g_hyj,g_tj,g_tjqx,g_ks,g_js,g_dxdz,g_updatepos,g_iszp,g_zpjf,g_zpck,g_clxs,g_yjlx,g_tym,g_sy,g_tcje,g_bzq,g_tclb,g_tc,g_tssp,g_tsjf,gc_cid,gc_sn,dw_name,gg_name,color_name,gg_jm,color_jm,hj_name,ghs_sn");
    QTest::newRow("jxc_admin") << QStringLiteral("jxc_admin") << QStringLiteral("id,a_sn,a_name,r_sn,a_zreoje,a_pwd,a_fdmc");
    QTest::newRow("jxc_company") << QStringLiteral("jxc_company") << QStringLiteral("id,c_sn,c_name,c_jc,c_tele,c_address");
    QTest::newRow("jxc_goodslist") << QStringLiteral("jxc_goodslist") << QStringLiteral("id,gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_dzl,gl_zje,gl_lr,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_note,gl_dqkc,t_ph,t_scrq,g_xlh");
    QTest::newRow("jxc_ysyfk") << QStringLiteral("jxc_ysyfk") << QStringLiteral("id,gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_djlx,k_djtxt,k_note,u_sn,a_name,k_ghskh");
    QTest::newRow("jxc_lsxsd") << QStringLiteral("jxc_lsxsd") << QStringLiteral("id,gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,ls_status,ls_checker,ls_chkrq,ls_jsfs,a_name,gl_djh2,ls_yhje,ls_th,ls_qk,ls_fdmc");
    QTest::newRow("jxc_xtcs") << QStringLiteral("jxc_xtcs") << QStringLiteral("id,cs_cgdj,cs_xsdj,cs_xgdj,cs_kc,cs_ysdh,cs_spbh,cs_ct,cs_xt,cs_cgyh,cs_xsyh,cs_shdj,cs_shtc,cs_xjyh,cs_cbjs,cs_xsws,cs_ts,cs_tx,cs_mryt,cs_posfkws,cs_posblur,cs_poshooktoday,cs_barcode,cs_barunique,cs_zerocost,cs_possk,cs_xsjgts,cs_djsh,cs_djzddy,cs_djzddysl,cs_tmzdsc,cs_tmtype,cs_tmscff,cs_posrq");
    QTest::newRow("jxc_nj") << QStringLiteral("jxc_nj") << QStringLiteral("id,nj_jsrq,nj_year,nj_cgds,nj_cgthds,nj_cgsl,nj_cgje,nj_xsds,nj_xsthds,nj_xssl,nj_xsje,nj_scds,nj_stds,nj_scsl,nj_scje,nj_lyds,nj_ltds,nj_lysl,nj_lyje");
    QTest::newRow("jxc_dept") << QStringLiteral("jxc_dept") << QStringLiteral("id,de_sn,de_name");
    QTest::newRow("jxc_jxchz") << QStringLiteral("jxc_jxchz") << QStringLiteral("id,g_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,a_name");
        QTest::newRow("jxc_lsxssptemp") << QStringLiteral("jxc_lsxssptemp")
                                        << QStringLiteral("id,gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,ls_flag");
        QTest::newRow("jxc_shdj") << QStringLiteral("jxc_shdj")
                                  << QStringLiteral("id,gl_djh,ghs_sn,sh_yfje,sh_sfje,sh_rq,sh_note");
    }
    void columns()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QCOMPARE(m_db->columnNames(table).join(QLatin1Char(',')), columns);
    }

    // Reads the declared types through SQLite's own table description, in which column 1 is the
    // name, 2 the type and 5 the place in the primary key, 0 for none. The suffix " key" joins the
    // last two into one comparable text.
    void columnTypesFollowTheMapping()
    {
        // Counter, text, money, int, bit of the goods table; skin has no key.
        QHash<QString, QString> types;
        QSqlQuery q = m_db->openSelect(QStringLiteral("pragma table_info(jxc_goods)"));
        while (q.next())
            types.insert(q.value(1).toString(), q.value(2).toString() + (q.value(5).toInt() ? QStringLiteral(" key") : QString()));
        QCOMPARE(types.value("id"), QStringLiteral("INTEGER key"));
        QCOMPARE(types.value("g_name"), QStringLiteral("TEXT"));
        QCOMPARE(types.value("g_kc"), QStringLiteral("REAL"));
        QCOMPARE(types.value("g_zdkc"), QStringLiteral("INTEGER"));
        QCOMPARE(types.value("g_jy"), QStringLiteral("INTEGER"));
        QCOMPARE(m_db->queryValue(QStringLiteral("select count(*) from pragma_table_info('jxc_skin') where pk>0")), QStringLiteral("0"));
        // Counters count on after a delete: a removed id is never handed out again.
        m_db->runSql(QStringLiteral("insert into jxc_log (log_note) values ('a')"));
        // With a plain integer key SQLite would give the next row the highest id present plus one,
        // so an emptied table would start again at 1. Here the second row must get first + 1
        // although the first one is gone.
        const int first = m_db->queryValue(QStringLiteral("select max(id) from jxc_log")).toInt();
        m_db->runSql(QStringLiteral("delete from jxc_log"));
        m_db->runSql(QStringLiteral("insert into jxc_log (log_note) values ('b')"));
        QCOMPARE(m_db->queryValue(QStringLiteral("select max(id) from jxc_log")).toInt(), first + 1);
        // The database is shared, and tablesWithoutSeedAreEmpty expects tables without a seed to
        // hold no rows.
        m_db->runSql(QStringLiteral("delete from jxc_log"));
    }

    // Each line is one row as rowTexts writes it: the values in column order without the id, \N
    // for NULL and nothing between two bars for an empty string. The lines must match to the
    // character, so a new column in a seeded table means a new field at the same place in every
    // line here.
    void seeds_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("rows");
    QTest::newRow("jxc_skin") << QStringLiteral("jxc_skin") << QStringList{
        QStringLiteral("iMaginary"),
    };
    QTest::newRow("jxc_goodsclass") << QStringLiteral("jxc_goodsclass") << QStringList{
        QStringLiteral("\\N|所有类别|\\N|0|1"),
    };
    // The last field is ghs_sn and names the supplier 100001, which the jxc_ghsxx seed creates.
    // The resets below expect this goods to survive them, so the row and its supplier must stay in
    // step.
    QTest::newRow("jxc_goods") << QStringLiteral("jxc_goods") << QStringList{
        QStringLiteral("00000000|优惠商品|YHSP|0|0|0|0||在销售或进货有优惠时,平衡商品总额!|0|0|0|0|0|\\N|\\N|1|\\N||0|\\N|1|0|0|0|\\N|\\N|0|\\N|0|0|\\N|\\N|\\N|\\N|\\N|\\N|\\N|\\N|\\N|\\N|\\N|2|||||\\N|\\N||100001"),
    };
    QTest::newRow("jxc_color") << QStringLiteral("jxc_color") << QStringList{
        QStringLiteral("100001|红色|FXG|2012-01-01|0"),
        QStringLiteral("100002|蓝色|MKE B|2012-01-01|0"),
    };
    QTest::newRow("jxc_dw") << QStringLiteral("jxc_dw") << QStringList{
        QStringLiteral("100001|台"),
        QStringLiteral("100002|套"),
    };
    QTest::newRow("jxc_ggxh") << QStringLiteral("jxc_ggxh") << QStringList{
        QStringLiteral("100001|华硕"),
        QStringLiteral("100002|捷波"),
    };
    QTest::newRow("jxc_ghsxx") << QStringLiteral("jxc_ghsxx") << QStringList{
        QStringLiteral("100001|普通供货商|PTGHS||||普通供货商为一些零碎的,不固定的商品供货商|0|1|0|0|0||"),
    };
    // Each row pairs a column name with its label and the table it belongs to. The names are those
    // of real jxc_goods columns, so renaming a column there has to be followed here.
    QTest::newRow("jxc_import") << QStringLiteral("jxc_import") << QStringList{
        QStringLiteral("g_sn|商品编号|jxc_goods"),
        QStringLiteral("g_name|商品名称|jxc_goods"),
        QStringLiteral("dw_name|单位|jxc_goods"),
        QStringLiteral("gg_name|规格型号|jxc_goods"),
        QStringLiteral("color_name|颜色|jxc_goods"),
        QStringLiteral("g_jj|预设进价|jxc_goods"),
        QStringLiteral("g_sj|预设售价|jxc_goods"),
        QStringLiteral("g_zdkc|最低库存|jxc_goods"),
        QStringLiteral("g_sccs|生产厂商|jxc_goods"),
        QStringLiteral("g_bz|备注|jxc_goods"),
    };
    QTest::newRow("jxc_ghstype") << QStringLiteral("jxc_ghstype") << QStringList{
        QStringLiteral("100001|A级供货商|0"),
        QStringLiteral("100002|B级供货商|0"),
        QStringLiteral("100003|C级供货商|0"),
    };
    QTest::newRow("jxc_zone") << QStringLiteral("jxc_zone") << QStringList{
        QStringLiteral("100001|省会地区|0"),
        QStringLiteral("100002|地市区域|0"),
        QStringLiteral("100003|其他区域|0"),
    };
    QTest::newRow("jxc_khxx") << QStringLiteral("jxc_khxx") << QStringList{
        QStringLiteral("100001|普通客户|PTKH|||||0|1|0|0||"),
    };
    QTest::newRow("jxc_khtype") << QStringLiteral("jxc_khtype") << QStringList{
        QStringLiteral("100001|A级客户|0"),
        QStringLiteral("100002|B级客户|0"),
        QStringLiteral("100003|C级客户|0"),
    };
    QTest::newRow("jxc_role") << QStringLiteral("jxc_role") << QStringList{
        QStringLiteral("100001|系统管理员|11111111111111111111111111111111|11111111111111111111111111111111|11111111111111111111111111111111|11111111111111111111111111111111|11111111111111111111111111111111|11111111111111111111111111111111|11111111111111111111111111111111"),
    };
    // These texts are compared exactly as stored: a leading quote, doubled quotes, half-width and
    // full-width punctuation and a space before the bar all count.
    QTest::newRow("jxc_mryt") << QStringLiteral("jxc_mryt") << QStringList{
        QStringLiteral("同一个操作员不可以同时在不同的机器上登录，因为系统要记录下一些操作的操作员。单据的单号中也有操作员的编号，如果同时登录可能会造成单据号的重复。|0|2011-1-1"),
        QStringLiteral("商品的自动编号规则：例如商品编号5400012，其中54是该商品的类别号，00012是该类商品的序号，由00001开始向后排。|0|2011-1-1"),
        QStringLiteral("把某个常用的仓库、供货商、客户设置为默认的，可以提高工作效率。如：打开采购进货窗口，供货商名称显示的将是默认供货商，仓库显示的也将是默认仓库。|0|2011-1-1"),
        QStringLiteral("普通供货商是指那些零散的，或者是因为某种原因不能记录下具体信息的商品供应商，统称为普通供货商。|0|2011-1-1"),
        QStringLiteral("普通客户是指那些零散的，或者是因为某种原因不能记录下具体信息的客户,统称为普通客户。|0|2011-1-1"),
        QStringLiteral("经办人和业务员指的是同一类型的员工，都是在员工设置中增加，如果增加了一个员工，在开单窗口的经办人后将会列出该员工。|0|2011-1-1"),
        QStringLiteral("在程序正式使用前要进行期初建帐，首先确定程序没有进行过采购或销售等业务。在“系统设置”中点击“商品信息”按钮，在出现的窗口中选择建立商品期初帐。|0|2011-1-1"),
        QStringLiteral("在系统设置中点击“系统维护”按钮，在打开的窗口中点击“修改密码”即可修改当前操作员的密码。|0|2011-1-1"),
        QStringLiteral("系统中默认采用小单位，即以销售时的最小销售单位为准；采购进货时的进货单位也是以最小单位为准。|0|2011-1-1"),
        QStringLiteral("在增加供货商或客户时可以输入期初应付或期初应收金额，如果该供货商或客户发生了业务将不能再修改期初应付或期初应收金额。|0|2011-1-1"),
        QStringLiteral("系统对商品成本价，采用加权平均算法! |0|2011-1-1"),
        QStringLiteral("\"在统计报表中点击\"\"供应商统计\"\",可以查询供货商的供货情况,帐务情况以及该供货商所供商品的销售情况!|0|2011-1-1"),
        QStringLiteral("\"在统计报表中点击\"\"客户销售统计\"\",可以查询客户的帐务情况以及该客户的商品销售情况! |0|2011-1-1"),
        QStringLiteral("\"在统计报表中点击\"\"商品销售统计\"\",可以查询不同商品的销售情况,包括销售数量,利润和毛利率等! |0|2011-1-1"),
        QStringLiteral("\"在统计报表中点击\"\"商品销售排行\"\",可以以列表和图表形式显示不同商品的销售排行情况,排行内容包括销售数量,销售总金额,利润和毛利率等!|0|2011-1-1"),
        QStringLiteral("\"在统计报表中点击\"\"营业分析\"\",可以查询不同时间段内的营业状况,包括商品的采购,销售,调拨,报损报溢等! |0|2011-1-1"),
    };
    QTest::newRow("jxc_xtcs") << QStringLiteral("jxc_xtcs") << QStringList{
        QStringLiteral("0|1|1|1|0|1|1|1|0|0|0|0|0|0|2||1|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0"),
    };
    QTest::newRow("jxc_dept") << QStringLiteral("jxc_dept") << QStringList{
        QStringLiteral("100001|生产部"),
        QStringLiteral("100002|设备部"),
        QStringLiteral("100003|工程部"),
        QStringLiteral("100004|其他部门"),
    };
    QTest::newRow("jxc_hjxx") << QStringLiteral("jxc_hjxx") << QStringList{
        QStringLiteral("100001|默认货架|默认位置|1"),
    };
        // The third field is the role code 100001, the one row that the jxc_role seed creates.
        QTest::newRow("jxc_admin") << QStringLiteral("jxc_admin") << QStringList{QStringLiteral("100001|admin|100001|0||\\N")};
        QTest::newRow("jxc_company") << QStringLiteral("jxc_company") << QStringList{QStringLiteral("100001|Pelora|Pelora软件||")};
    }
    void seeds()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, rows);
        QCOMPARE(rowTexts(*m_db, table), rows);
    }

    // The list must name the same tables as seeds_data. A table that gains a seed has to be added
    // to both: here, or this case fails, and there, or its rows go unchecked.
    void tablesWithoutSeedAreEmpty()
    {
        const QStringList seeded = {"jxc_skin", "jxc_goodsclass", "jxc_goods", "jxc_color", "jxc_dw", "jxc_ggxh",
                                    "jxc_ghsxx", "jxc_import", "jxc_ghstype", "jxc_zone", "jxc_khxx", "jxc_khtype",
                                    "jxc_admin", "jxc_company", "jxc_role", "jxc_mryt", "jxc_xtcs", "jxc_dept", "jxc_hjxx"};
        for (const QString &t : accountSetTableNames()) {
            if (!seeded.contains(t))
                QVERIFY2(rowCount(*m_db, t) == 0, qPrintable(t));
        }
        // The two extra tables are tested apart from the loop, which only covers
        // accountSetTableNames.
        QCOMPARE(rowCount(*m_db, "jxc_lsxssptemp"), 0);
        QCOMPARE(rowCount(*m_db, "jxc_shdj"), 0);
    }

    // Creating a table that exists replaces it: the company table holds one row afterwards, the
    // new one, and not the old row besides it. The publisher's name and telephone come from the
    // settings, while the short name in the third field keeps its fixed text.
    void installationDataGoesIntoTheSeed()
    {
        InstallSettings install;
        install.adminPassword = QStringLiteral("start");
        install.publisherName = QStringLiteral("某某公司");
        install.publisherTele = QStringLiteral("010-1234");
        createTable(*m_db, QStringLiteral("jxc_admin"), install);
        createTable(*m_db, QStringLiteral("jxc_company"), install);
        QCOMPARE(m_db->queryValue("select a_pwd from jxc_admin where a_name='admin'"), QStringLiteral("start"));
        QCOMPARE(rowTexts(*m_db, "jxc_company"), QStringList{QStringLiteral("100001|某某公司|Pelora软件|010-1234|")});
        // Rebuilds both tables with the defaults, because other cases read the same database and
        // expect the rows listed in seeds_data.
        createTable(*m_db, QStringLiteral("jxc_admin"), InstallSettings());
        createTable(*m_db, QStringLiteral("jxc_company"), InstallSettings());
    }

    void ledgerReplayAndDocumentLookupsUseIndexes()
    {
        // The replay reads one goods / one partner from a date on, in date and id order.
        const QString stock = queryPlan(*m_db,
            "select * from jxc_goodslist where g_sn=? and gl_kdrq>=? order by gl_kdrq, id", {"1", "2024-01-01"});
        QVERIFY2(stock.contains("ix_jxc_goodslist_g_sn_gl_kdrq_id") && !stock.contains("TEMP B-TREE"), qPrintable(stock));
        // The same rule for the account ledger: the two columns compared for equality come first,
        // then the date, then the id. An index with the date in front could not serve both the
        // search and the order.
        const QString account = queryPlan(*m_db,
            "select * from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq>=? order by k_rq, id", {"ghs", "100001", ""});
        QVERIFY2(account.contains("ix_jxc_ysyfk_k_type_k_ghskh_k_rq_id") && !account.contains("TEMP B-TREE"), qPrintable(account));
        // A document number must lead straight to its rows in each of these tables. Since the
        // query selects all columns, the index alone cannot answer it, and the plan reads "USING
        // INDEX" followed by its name.
        for (const char *t : {"jxc_goodslist", "jxc_ysyfk", "jxc_jhsp", "jxc_jhd", "jxc_lsxsd", "jxc_kcpdsp", "jxc_shdj"}) {
            const QString plan = queryPlan(*m_db, QStringLiteral("select * from %1 where gl_djh=?").arg(t), {"CJ250101010001"});
            QVERIFY2(plan.contains("USING INDEX"), qPrintable(QString(t) + ": " + plan));
        }
    }

    // A size of 0 stands for "no limit known": a memo, a number, an unknown column and an unknown
    // table all give it. A caller therefore has to treat 0 as unlimited and not as room for no
    // characters.
    void columnSizesAreKept_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("size");
        QTest::newRow("goods name") << "jxc_goods" << "g_name" << 64;
        QTest::newRow("supplier name") << "jxc_ghsxx" << "ghs_name" << 128;
        QTest::newRow("nvarchar") << "jxc_dept" << "de_name" << 16;
        // Table and column are found whatever the case of their letters.
        QTest::newRow("case-insensitive") << "JXC_LOG" << "LOG_NOTE" << 200;
        QTest::newRow("hash fits") << "jxc_admin" << "a_pwd" << 128;
        QTest::newRow("catalogue") << "jxc_xtzt" << "zt_name" << 32;
        QTest::newRow("memo") << "jxc_ghsxx" << "ghs_note" << 0;
        QTest::newRow("money") << "jxc_goods" << "g_kc" << 0;
        QTest::newRow("unknown column") << "jxc_goods" << "nope" << 0;
        QTest::newRow("unknown table") << "nope" << "g_name" << 0;
    }
    void columnSizesAreKept()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, size);
        QCOMPARE(columnMaxLength(table, column), size);
    }

    // Puts one row of its own or a changed value into each kind of table, so that the counts
    // afterwards show which were kept, which were emptied and which were filled again from their
    // seed.
    void resetBusinessTablesKeepsMasterData()
    {
        TestHome home;
        Database &db = home.db();
        db.runSql("update jxc_goods set g_kc=7 where g_sn='00000000'");
        db.runSql("insert into jxc_goods (g_sn, g_name, g_kc) values ('10010001', 'A', 3)");
        db.runSql("insert into jxc_goodslist (gl_flag, g_sn, gl_sl) values ('qc', '10010001', 3)");
        db.runSql("insert into jxc_ysyfk (k_type, k_ghskh, k_qcje) values ('ghs', '100001', 5)");
        db.runSql("insert into jxc_log (a_name, log_note) values ('admin', 'x')");
        db.runSql("insert into jxc_dept (de_sn, de_name) values ('100005', 'x')");
        db.runSql("insert into jxc_ghsxx (ghs_sn, ghs_name) values ('100002', 'S')");
        db.runSql("insert into jxc_lsxssptemp (gl_djh, ls_flag) values ('XS250101010001', 'XS')");
        db.runSql("update jxc_admin set a_pwd='kept'");

        resetBusinessTables(db);

        // The stock on the goods records stays at 3 and 7 even though the ledger rows behind it
        // are gone: this reset does not touch the goods table.
        QCOMPARE(db.queryValue("select g_kc from jxc_goods where g_sn='10010001'"), QStringLiteral("3"));
        QCOMPARE(db.queryValue("select g_kc from jxc_goods where g_sn='00000000'"), QStringLiteral("7"));
        QCOMPARE(rowCount(db, "jxc_goodslist"), 0);
        QCOMPARE(rowCount(db, "jxc_ysyfk"), 0);
        QCOMPARE(rowCount(db, "jxc_log"), 0);
        // The added department is gone and the four seeded ones are there, so the table was
        // rebuilt from its seed and not just left alone or emptied. The shelf table has its one
        // seeded row, while the supplier added above is still there beside the seeded one.
        QCOMPARE(rowCount(db, "jxc_dept"), 4);
        QCOMPARE(rowCount(db, "jxc_hjxx"), 1);
        QCOMPARE(rowCount(db, "jxc_ghsxx"), 2);
        QCOMPARE(rowCount(db, "jxc_lsxssptemp"), 1);
        QCOMPARE(db.queryValue("select a_pwd from jxc_admin"), QStringLiteral("kept"));
        // A rebuilt table has to get its indexes again, as SQLite drops them along with the table.
        QVERIFY(db.queryValue("select count(*) from sqlite_master where name='ix_jxc_goodslist_gl_djh_g_sn'") == "1");
    }

    // This reset goes further than resetBusinessTables: it also sets the stock to 0 and takes the
    // partners, zones and partner types back to their seeds. Goods, goods classes and roles keep
    // the rows added here, which is why each of them still counts two, the seeded row and the new
    // one.
    void resetBusinessAndPartnersEmptiesStockAndPartners()
    {
        TestHome home;
        Database &db = home.db();
        db.runSql("insert into jxc_goods (g_sn, g_name, g_kc) values ('10010001', 'A', 3)");
        db.runSql("insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values ('1001', 'C', 1, 2)");
        db.runSql("insert into jxc_goodslist (gl_flag, g_sn, gl_sl) values ('qc', '10010001', 3)");
        db.runSql("insert into jxc_ghsxx (ghs_sn, ghs_name) values ('100002', 'S')");
        db.runSql("insert into jxc_khxx (kh_sn, kh_name) values ('100002', 'K')");
        db.runSql("insert into jxc_zone (z_sn, z_name) values ('100004', 'Z')");
        db.runSql("insert into jxc_role (r_sn, r_name) values ('100002', 'R')");

        resetBusinessAndPartners(db);

        // The goods records stay but none may hold stock, since the ledger rows that explained it
        // have been deleted. A check of the ledgers would otherwise report every such goods.
        QCOMPARE(db.queryValue("select count(*) from jxc_goods where g_kc<>0"), QStringLiteral("0"));
        QCOMPARE(rowCount(db, "jxc_goods"), 2);
        QCOMPARE(rowCount(db, "jxc_goodsclass"), 2);
        QCOMPARE(rowCount(db, "jxc_goodslist"), 0);
        QCOMPARE(rowTexts(db, "jxc_ghsxx").size(), 1);
        // One row is left, and its name shows that it is the seeded supplier and not the one added
        // above.
        QCOMPARE(db.queryValue("select ghs_name from jxc_ghsxx"), QStringLiteral("普通供货商"));
        QCOMPARE(db.queryValue("select kh_name from jxc_khxx"), QStringLiteral("普通客户"));
        QCOMPARE(rowCount(db, "jxc_zone"), 3);
        QCOMPARE(rowCount(db, "jxc_ghstype"), 3);
        QCOMPARE(rowCount(db, "jxc_khtype"), 3);
        QCOMPARE(rowCount(db, "jxc_role"), 2);
    }

    void olderAccountSetGetsTheNewIndexWhenOpened()
    {
        // A posting looks up each goods' rows of the document: without the
        // document-and-goods index it scans every row of the document per goods.
        TestHome home;
        Database &db = home.db();
        // Puts the set into the older state: the index on document and goods is missing and one on
        // the document number alone stands in its place.
        db.runSql("drop index ix_jxc_goodslist_gl_djh_g_sn");
        db.runSql("create index ix_jxc_goodslist_gl_djh on jxc_goodslist (gl_djh)");
        // Opening the same set again is what adds the index; no other call is made in between.
        db.openDatabase(db.fileName());
        QCOMPARE(db.queryValue("select count(*) from sqlite_master where name='ix_jxc_goodslist_gl_djh_g_sn'"),
                 QStringLiteral("1"));
        // That the index exists is not enough. The plan shows that SQLite picks it for the lookup
        // by document and goods, even where an index on the document alone could be used.
        const QString plan = queryPlan(db, "select id from jxc_goodslist where gl_djh = ? and g_sn = ?",
                                       {"CJ240301010001", "10010001"});
        QVERIFY2(plan.contains("ix_jxc_goodslist_gl_djh_g_sn"), qPrintable(plan));
    }

    void schemaVersionIsRecordedAndANewerOneRefused()
    {
        // The set of a new home already carries the current version, with no further step by the
        // test.
        TestHome home;
        Database &db = home.db();
        QCOMPARE(schemaVersion(db), CurrentSchemaVersion);
        const QString path = db.filePath();

        // A set from before the record gets it when opened for writing.
        db.runSql("delete from jxc_bbxx where bb_name = 'schema'");
        // The version row was deleted just before, and opening for writing must put the current
        // number back, so a set without a record is taken as one to be brought up to date and not
        // refused.
        db.openDatabase(db.fileName());
        QCOMPARE(db.queryValue("select bb_value from jxc_bbxx where bb_name = 'schema'"),
                 QString::number(CurrentSchemaVersion));

        // A set a newer program wrote is refused, for reading too, and not
        // one byte of it changes.
        db.runSql("update jxc_bbxx set bb_value = ? where bb_name = 'schema'", {CurrentSchemaVersion + 1});
        const QString name = db.fileName();
        // The database is closed before its bytes are read, so no connection of this test can
        // still write to the file between the two readings.
        db.closeDatabase();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        // Both modes start from the closed state and must end in it. The read-only pass matters as
        // well, because a program that does not know the newer layout could misread it even
        // without writing.
        for (OpenMode mode : {OpenMode::ReadWrite, OpenMode::ReadOnly}) {
            try {
                db.openDatabase(name, mode);
                QFAIL("a set of a newer program was opened");
            } catch (const DbError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("请先升级Pelora")), qPrintable(e.message()));
            }
            // A refused open must not leave a half-open connection behind, through which later
            // statements would reach the newer set.
            QVERIFY(!db.isOpen());
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Forces a failure in the middle of a reset, after earlier tables have already been rebuilt,
    // and expects every row back. This holds because SQLite also undoes dropped and created tables
    // when a transaction is rolled back.
    void failedResetLeavesTheFileAsBefore()
    {
        TestHome home;
        Database &db = home.db();
        db.runSql("insert into jxc_goods (g_sn, g_name, g_kc) values ('10010001', 'A', 3)");
        db.runSql("insert into jxc_goodslist (gl_flag, g_sn, gl_sl) values ('qc', '10010001', 3)");
        db.runSql("insert into jxc_ghsxx (ghs_sn, ghs_name) values ('100002', 'S')");
        // A table named like the index of a late table makes the reset fail there.
        db.runSql("drop index ix_jxc_kcpd_gl_djh");
        db.runSql("create table ix_jxc_kcpd_gl_djh (x)");

        QVERIFY_THROWS_EXCEPTION(DbError, resetBusinessAndPartners(db));

        // An open transaction left behind would swallow the next writes into it, so the depth must
        // be back at 0 once the exception has left the reset.
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(db.queryValue("select g_kc from jxc_goods where g_sn='10010001'"), QStringLiteral("3"));
        QCOMPARE(rowCount(db, "jxc_goodslist"), 1);
        QCOMPARE(rowCount(db, "jxc_ghsxx"), 2);
        // The table at which the reset failed must be back as well.
        QVERIFY(db.tableExists("jxc_kcpd"));
    }

    // createTable works on one table without the others and fills in default settings when none
    // are passed. A name that the schema does not know raises a DbError, so a mistyped table
    // cannot pass unnoticed.
    void singleTableIsRecreatedWhenMissing()
    {
        TestHome home;
        Database &db = home.db();
        db.runSql("drop table jxc_jxchz");
        createTable(db, QStringLiteral("jxc_jxchz"));
        QCOMPARE(db.columnNames("jxc_jxchz"), schemaColumns("jxc_jxchz"));
        QVERIFY_THROWS_EXCEPTION(DbError, createTable(db, QStringLiteral("jxc_nope")));
    }
};

// These cases need no window system either, only an application object for Qt's plugins, through
// which the SQL driver is loaded.
QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
